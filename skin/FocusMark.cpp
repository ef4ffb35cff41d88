/*
 * Draws a dotted one-pixel ring just inside a rectangle, and picks the rectangle a button's ring
 * goes in.
 */
#include "skin/FocusMark.h"

#include "platform/gfx/Graphics.h"

namespace {

constexpr int32_t kButtonInset = 2;

} // namespace

void DrawFocusMark(platform::Graphics& graphics, const platform::Rect& rect, platform::Argb color) {
    if (rect.IsEmpty()) {
        return;
    }
    auto dot = [&](int32_t x, int32_t y) {
        // Parity counts from the top-left pixel, so the dots alternate along each edge and carry
        // on around the corners; in a 5-wide rect the top row gets dots at x offsets 0, 2 and 4.
        if ((x - rect.left + y - rect.top) % 2 == 0) {
            graphics.FillRect({x, y, x + 1, y + 1}, color);
        }
    };
    for (int32_t x = rect.left; x < rect.right; ++x) {
        dot(x, rect.top);
        dot(x, rect.bottom - 1);
    }
    for (int32_t y = rect.top + 1; y < rect.bottom - 1; ++y) {
        dot(rect.left, y);
        dot(rect.right - 1, y);
    }
}

platform::Rect ButtonFocusMarkRect(const platform::Rect& client) {
    const int32_t inset = client.Width() > 4 * kButtonInset && client.Height() > 4 * kButtonInset ? kButtonInset : 0;
    return {client.left + inset, client.top + inset, client.right - inset, client.bottom - inset};
}
