/*
 * Three display controls draw the skin background first, then the first image slice, the wrapped
 * text, or both. The text control can also report the size its text needs.
 */
#include "skin/DisplayCtrls.h"

#include "platform/gfx/Graphics.h"
#include "platform/gfx/Text.h"

platform::Size CShowTextCtrl::MeasureTextExtent() const {
    // The box is kExtentWrapWidth less the horizontal offset on both sides; a height of 0 lets the
    // measured height grow.
    const platform::RectF box{0, 0, double(kExtentWrapWidth - 2 * textOffSet.x), 0};
    const platform::RectF measured = platform::MeasureText(text, textFont, box);
    return TextExtent(textOffSet, measured.width, measured.height);
}

void CShowTextCtrl::DrawCtrl(platform::Surface& surface) {
    platform::Graphics graphics(surface);
    DrawBackground(Parent(), this, graphics, surface);
    DrawWrappedText(graphics);
}

void CShowTextImageCtrl::DrawCtrl(platform::Surface& surface) {
    platform::Graphics graphics(surface);
    graphics.SetSmoothing(true);
    DrawBackground(Parent(), this, graphics, surface);
    DrawFirstSlice(graphics);
    DrawWrappedText(graphics);
}

void CShowImageCtrl::DrawCtrl(platform::Surface& surface) {
    platform::Graphics graphics(surface);
    DrawBackground(Parent(), this, graphics, surface);
    DrawFirstSlice(graphics);
}

platform::Size TextExtent(platform::Point offset, double measuredWidth, double measuredHeight) {
    // Example: offset (4, 2) and measured 50.6 x 14.3 give 2*4 + 50.6 + 1 = 59.6, truncated to 59,
    // and 2 + 14.3 = 16.3, truncated to 16.
    return {static_cast<int32_t>(2 * offset.x + measuredWidth + 1), static_cast<int32_t>(offset.y + measuredHeight)};
}
