/*
 * A popup top-level window driven by the tool's mouse events through two timers. Moves restart the
 * show timer while the tip is hidden. When it fires, Popup sizes the window to the wrapped text,
 * places it below the rest point and starts the hide timer. A button press, any other non-move
 * event, or leaving the tool cancels the wait and hides the tip.
 */
#include "platform/ui/ToolTip.h"

#include "platform/gfx/Font.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Surface.h"
#include "platform/gfx/Text.h"
#include "platform/ui/SystemFont.h"

#include <cmath>

namespace platform {

namespace {
constexpr int32_t kShowTimer = 1;
constexpr int32_t kHideTimer = 2;
constexpr int32_t kPadding = 3;
constexpr Point kBelowPointer{0, 20};
constexpr Argb kBackground = 0xFFFFFFE1;
constexpr Argb kBorder = 0xFF767676;
constexpr Argb kTextColor = 0xFF000000;
} // namespace

ToolTip::ToolTip(Window& tool) : TopLevelWindow(WindowKind::Popup), tool_(tool) {}

void ToolTip::ToolMouse(const Event& event) {
    if (event.kind == EventKind::MouseMove) {
        // While the tip shows, moves neither move it nor restart any timer.
        if (!IsShowing()) {
            restPoint_ = event.point;
            SetTimer(kShowTimer, kShowDelay); // each move restarts the wait: the pointer must rest
        }
        return;
    }
    // Any event other than a move cancels a pending show and hides the tip.
    KillTimer(kShowTimer);
    Hide();
}

void ToolTip::ToolLeft() {
    KillTimer(kShowTimer);
    Hide();
}

void ToolTip::OnTimer(int32_t id) {
    if (id == kShowTimer) {
        // The show timer is periodic, so it is killed to make the popup happen once per rest.
        KillTimer(kShowTimer);
        Popup();
    } else if (id == kHideTimer) {
        Hide();
    }
}

void ToolTip::Popup() {
    // Nothing is shown without text, when the tool is not shown, or when the window cannot be
    // created.
    if (Text().empty() || !tool_.IsShownInTree() || !Create()) {
        return;
    }
    // The text wraps at 400 logical pixels.
    const RectF box = MeasureText(Text(), SystemFont(), {0, 0, 400, 0});
    const Point at = tool_.ClientToScreen({restPoint_.x + kBelowPointer.x, restPoint_.y + kBelowPointer.y});
    // Width is the text plus padding on both sides plus 2, and height is the text plus padding:
    // text of 100×15 gives a window of 108×21.
    Move(Rect::FromXYWH(at.x, at.y, int32_t(std::ceil(box.width)) + 2 * kPadding + 2,
                        int32_t(std::ceil(box.height)) + 2 * kPadding));
    Show(true);
    SetTimer(kHideTimer, kShowTime);
}

void ToolTip::Hide() {
    // Only the hide timer is killed here; a pending show is left to the callers that need it gone.
    KillTimer(kHideTimer);
    Show(false);
}

void ToolTip::OnPaint(Surface& surface) {
    Graphics g(surface);
    const Rect client = ClientRect();
    g.FillRect(client, kBackground);
    g.DrawRect({0, 0, client.right - 1, client.bottom - 1}, kBorder);
    // Text starts one pixel right of the padding and wraps within the client width less the
    // padding.
    g.DrawText(Text(), SystemFont(), {double(kPadding + 1), double(kPadding), double(client.right - 2 * kPadding), 0},
               kTextColor);
}

} // namespace platform
