/*
 * Draws a window tree into one target surface, depth first. Each level turns its logical placement
 * into target pixels and shrinks the clip to its own visible part. That shrunken area becomes the
 * clip for its children, so no child paints outside its parent. The top window replaces the pixels
 * under it, and children use the paste mode chosen from the target's scale.
 */
#include "platform/ui/Compose.h"

#include "platform/gfx/Surface.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace platform {

namespace {

void Compose(const Window& window, Surface& target, Point origin, const Rect& clip, Surface::Paste paste) {
    const Surface* painted = window.PaintedSurface();
    // Without a painted surface, the window's children are skipped too.
    if (!painted) {
        return;
    }
    const Size size = window.GetSize();
    const Rect placed = target.ToPixels(Rect::FromXYWH(origin.x, origin.y, size.width, size.height));
    const Rect area = Intersect(placed, clip);
    if (area.IsEmpty()) {
        return;
    }
    // The source rectangle is the visible area moved into the painted surface's own pixels: placed
    // at x=10 and clipped from x=15, copying starts at x=5.
    target.CopyFrom(*painted,
                    Rect::FromXYWH(area.left - placed.left, area.top - placed.top, area.Width(), area.Height()),
                    {area.left, area.top}, paste);
    // Children are opaque, so an exact copy is the cheaper way to lay them over their
    // parent, except where their edges can end mid-pixel.
    const bool wholePixels = target.Scale() == std::floor(target.Scale());
    const Surface::Paste childPaste = wholePixels ? Surface::Paste::Replace : Surface::Paste::Over;
    // Children are drawn in order, so later ones end up on top.
    for (const auto& child : window.Children()) {
        if (!child->IsVisible()) {
            continue;
        }
        const Rect r = child->GetRect();
        // A child's origin is its parent's origin plus the child's offset, in logical units.
        Compose(*child, target, {origin.x + r.left, origin.y + r.top}, area, childPaste);
    }
}

} // namespace

void ComposeWindow(const Window& window, Surface& target, Point origin, const Rect& clip) {
    Compose(window, target, origin, clip, Surface::Paste::Replace);
}

} // namespace platform
