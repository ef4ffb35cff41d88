// The floor the start-up benchmark compares against: the least an Xlib program does to
// show a window of Nimbrel's size (connect, map, fill on Expose). reference_clients.sh builds it
// with the system compiler; it is not part of the CMake tree.
//
//   bare_x_client TITLE

#include <X11/Xlib.h>
#include <X11/Xutil.h>

int main(int argc, char** argv) {
    Display* d = XOpenDisplay(nullptr);
    if (!d || argc < 2)
        return 1;
    const int screen = DefaultScreen(d);
    const Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, 328, 245, 0, 0, 0);
    XStoreName(d, w, argv[1]);
    XSelectInput(d, w, ExposureMask);
    XMapWindow(d, w);
    const GC gc = XCreateGC(d, w, 0, nullptr);
    XSetForeground(d, gc, 0x3a6ea5);
    for (XEvent e;;) {
        XNextEvent(d, &e);
        if (e.type == Expose && e.xexpose.count == 0) {
            XFillRectangle(d, w, gc, 0, 0, 328, 245);
            XFlush(d);
        }
    }
}
