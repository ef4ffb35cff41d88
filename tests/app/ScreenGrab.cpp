// Test helper: finds the top-level window with a given title on the X display and
// reports its geometry and shape, optionally saving what the screen shows of it as
// a PNG (pixels its shape cuts away are transparent).
//
//   nimbrel-screen-grab TITLE [OUT.png]
//   prints: X Y WIDTH HEIGHT shaped|rectangular
// Exit 1 when no mapped window has the title.

#include "platform/gfx/Graphics.h"
#include "platform/gfx/Surface.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Tries _NET_WM_NAME before WM_NAME and accepts only 8-bit data. The length argument counts 4-byte
// units, so up to 4096 bytes are read. Returns empty when neither property gives text.
std::string Title(Display* d, Window w) {
    for (const char* name : {"_NET_WM_NAME", "WM_NAME"}) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1024, False, AnyPropertyType, &type, &format,
                               &count, &after, &data) == Success &&
            data && format == 8 && count > 0) {
            std::string title(reinterpret_cast<char*>(data), count);
            XFree(data);
            return title;
        }
        // Xlib may return data even when the format or count is rejected, so it is freed on this
        // path too.
        if (data)
            XFree(data);
    }
    return {};
}

// Mapped windows among the root's children and one level below them.
Window FindTitled(Display* d, const std::string& title) {
    // Collects the root's children and, one level down, their children, so a client window
    // reparented into a frame is still found.
    std::vector<Window> candidates;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            candidates.push_back(children[i]);
            Window* inner = nullptr;
            unsigned innerCount = 0;
            // root and parent only receive unused outputs and are reused from the outer call.
            if (XQueryTree(d, children[i], &root, &parent, &inner, &innerCount) && inner) {
                candidates.insert(candidates.end(), inner, inner + innerCount);
                XFree(inner);
            }
        }
        if (children)
            XFree(children);
    }
    // Candidates keep XQueryTree's bottom-to-top stacking order, and the first viewable window
    // whose title matches exactly wins.
    for (Window w : candidates) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(d, w, &attributes) && attributes.map_state == IsViewable && Title(d, w) == title)
            return w;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: nimbrel-screen-grab TITLE [OUT.png]\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "nimbrel-screen-grab: no display\n");
        return 2;
    }
    const Window w = FindTitled(d, argv[1]);
    if (!w) {
        XCloseDisplay(d);
        return 1;
    }
    XWindowAttributes a;
    XGetWindowAttributes(d, w, &a);
    int x = 0, y = 0;
    Window child = 0;
    // Turns the window's origin into root coordinates, which is where its pixels sit on screen.
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);

    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(d, w, ShapeBounding, &count, &ordering);
    // Counts as shaped unless the bounding shape is one rectangle covering exactly the window's
    // size.
    const bool shaped = rects && !(count == 1 && rects[0].x == 0 && rects[0].y == 0 && rects[0].width == a.width &&
                                   rects[0].height == a.height);
    std::printf("%d %d %d %d %s\n", x, y, a.width, a.height, shaped ? "shaped" : "rectangular");

    if (argc == 3) {
        // Grabs from the root at the window's screen position, so the capture holds whatever is
        // visible there, overlapping windows included.
        XImage* image =
            XGetImage(d, DefaultRootWindow(d), x, y, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
        platform::Surface surface(a.width, a.height);
        {
            platform::Graphics g(surface);
            // Paints only pixels inside the shape rectangles, each opaque, with the low 24 bits of
            // the X pixel as its colour. Pixels outside the shape are never painted, and a failed
            // grab paints black.
            for (int i = 0; rects && i < count; ++i) {
                for (int py = rects[i].y; py < rects[i].y + rects[i].height; ++py) {
                    for (int px = rects[i].x; px < rects[i].x + rects[i].width; ++px) {
                        const unsigned long pixel = image ? XGetPixel(image, px, py) : 0;
                        g.FillRect({px, py, px + 1, py + 1}, 0xFF000000u | (uint32_t(pixel) & 0xFFFFFFu));
                    }
                }
            }
        }
        if (image)
            XDestroyImage(image);
        if (!surface.WritePng(argv[2])) {
            std::fprintf(stderr, "nimbrel-screen-grab: cannot write %s\n", argv[2]);
            return 2;
        }
    }
    if (rects)
        XFree(rects);
    XCloseDisplay(d);
    return 0;
}
