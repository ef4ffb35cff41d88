// Prints the cursor the X server shows at the pointer: its serial (one per distinct
// cursor) and its name, if it has one. For the shell tests.
//
//   nimbrel-pointer-cursor

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "nimbrel-pointer-cursor: no display\n");
        return 2;
    }
    XFixesCursorImage* cursor = XFixesGetCursorImage(display);
    if (!cursor) {
        return 1;
    }
    std::printf("%lu %s\n", cursor->cursor_serial, cursor->name && *cursor->name ? cursor->name : "-");
    XFree(cursor);
    XCloseDisplay(display);
    return 0;
}
