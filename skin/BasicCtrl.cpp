#include "skin/BasicCtrl.h"

#include "platform/gfx/Graphics.h"
#include "skin/CaptionBand.h"

#include <algorithm>

CBasicCtrl::CBasicCtrl() = default;

CBasicCtrl::~CBasicCtrl() = default;

void CBasicCtrl::OnSizeChanged(platform::Size) { RecordClientSize(ClientRect()); }

void CBasicCtrl::OnMouseDown(const platform::Event& event) {
    if (event.button == platform::MouseButton::Left && Parent()) {
        BeginCaptionDrag(*Parent(), ClientToParent(event.point));
    }
}

void CBasicCtrl::DrawFirstSlice(platform::Graphics& graphics) {
    if (sliceWidth == 0 || imageHeight == 0) {
        UpdateImageSize(statusCount);
    }
    DrawImageSlice(graphics, 0);
}

void CBasicCtrl::DrawWrappedText(platform::Graphics& graphics) {
    if (text.empty()) {
        return;
    }
    // Left and top aligned, so the text lands where its measured box would put it.
    graphics.DrawText(text, textFont, WrappedTextBox(textOffSet, ClientRect().Width()), textColor);
}

platform::RectF WrappedTextBox(platform::Point offset, int32_t clientWidth) {
    const double x = offset.x == -1 ? 1 : offset.x;
    const double y = offset.y == -1 ? 1 : offset.y;
    // A zero width would mean "never wrap"; a control too narrow for its offsets
    // still wraps at every word.
    return {x, y, std::max(clientWidth - 2 * x, 1.0), 0};
}
