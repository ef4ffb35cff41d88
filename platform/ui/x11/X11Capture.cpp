/*
 * Reads a rectangle of the root window back from the X server and copies it pixel by pixel into an
 * opaque surface.
 */
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Surface.h"
#include "platform/ui/x11/X11Backend.h"
#include "platform/ui/x11/X11Internal.h"

namespace platform::x11 {

Surface CaptureScreen(Backend& backend, const Rect& screenRect) {
    auto* x11 = dynamic_cast<X11Backend*>(&backend);
    if (!x11 || screenRect.IsEmpty()) {
        return {};
    }
    Display* display = x11->GetDisplay();
    // XSync waits until the server has handled every queued request, such as window moves and
    // puts, so the read sees them.
    XSync(display, False);
    XImage* image = XGetImage(display, DefaultRootWindow(display), screenRect.left, screenRect.top,
                              unsigned(screenRect.Width()), unsigned(screenRect.Height()), AllPlanes, ZPixmap);
    if (!image) {
        return {};
    }
    Surface shot;
    // Only a layout with red in the high byte, green in the middle byte and blue in the low byte
    // is converted; any other layout leaves shot empty, so the caller gets an empty surface.
    if (image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 && image->blue_mask == 0xFF) {
        shot.Resize({image->width, image->height});
        Graphics graphics(shot);
        for (int y = 0; y < image->height; ++y) {
            for (int x = 0; x < image->width; ++x) {
                // The X pixel's top byte is masked off and alpha is forced to opaque.
                const Argb pixel = 0xFF000000u | (Argb(XGetPixel(image, x, y)) & 0xFFFFFFu);
                graphics.FillRect(Rect::FromXYWH(x, y, 1, 1), pixel);
            }
        }
    }
    XDestroyImage(image);
    return shot;
}

} // namespace platform::x11
