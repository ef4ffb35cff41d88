#include "platform/ui/Compose.h"

#include "platform/gfx/Surface.h"
#include "platform/ui/Window.h"

namespace platform {

void ComposeWindow(const Window& window, Surface& target, Point origin, const Rect& clip) {
    const Surface* painted = window.PaintedSurface();
    if (!painted) {
        return;
    }
    const Size size = window.GetSize();
    const Rect placed = target.ToPixels(Rect::FromXYWH(origin.x, origin.y, size.width, size.height));
    const Rect area = Intersect(placed, clip);
    if (area.IsEmpty()) {
        return;
    }
    target.CopyFrom(*painted,
                    Rect::FromXYWH(area.left - placed.left, area.top - placed.top, area.Width(), area.Height()),
                    {area.left, area.top});
    for (const auto& child : window.Children()) {
        if (!child->IsVisible()) {
            continue;
        }
        const Rect r = child->GetRect();
        ComposeWindow(*child, target, {origin.x + r.left, origin.y + r.top}, area);
    }
}

} // namespace platform
