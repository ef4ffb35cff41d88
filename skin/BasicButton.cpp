/*
 * Paints a skinned push button off-screen and keeps its hover and check state. OnPaint builds a
 * DrawItemRecord from the window and passes it to DrawButton. DrawButton clears the surface, draws
 * the skin background, then the image slice SliceIndex picks from statusCount, hover and check,
 * then the text placed by ButtonTextOrigin, then the focus mark. Mouse tracking sets mouseOver and
 * the leave handler clears it. BM_SETCHECK and BM_GETCHECK write and read checkState.
 */
#include "skin/BasicButton.h"

#include "platform/gfx/Graphics.h"
#include "platform/gfx/Text.h"
#include "skin/FocusMark.h"

#include <chrono>

namespace {

// The hover slice shows as soon as the pointer has rested this long.
constexpr std::chrono::milliseconds kHoverDelay{1};

} // namespace

// With 4 slices, disabled wins over pressed and pressed wins over hover. With 5 slices, a checked
// button shows slice 4 whatever else holds; otherwise it falls through to the 4-slice rules.
int32_t StandardSliceIndex(int32_t statusCount, const DrawItemRecord& record, bool mouseOver, bool checked) {
    switch (statusCount) {
    case 2: return checked ? 1 : 0;
    case 5:
        if (checked) {
            return 4;
        }
        [[fallthrough]];
    case 4:
        if (record.disabled) {
            return 3;
        }
        if (record.selected) {
            return 2;
        }
        return mouseOver ? 1 : 0;
    default: return -1;
    }
}

// Eight slices are two rows of four, and the checked row starts at 4. A checked, enabled,
// unpressed box under the pointer gets 4 + 1 = 5.
int32_t CheckBoxSliceIndex(int32_t statusCount, const DrawItemRecord& record, bool mouseOver, bool checked) {
    switch (statusCount) {
    case 2: return checked ? 1 : 0;
    case 8: {
        const int32_t base = checked ? 4 : 0;
        if (record.disabled) {
            return base + 3;
        }
        if (record.selected) {
            return base + 2;
        }
        return base + (mouseOver ? 1 : 0);
    }
    default: return -1;
    }
}

// For a client 100 wide and text 40.7 wide, x is (100 - 40) / 2 = 30. Any nonzero offset is used
// as given, so an offset of exactly 0 cannot be asked for.
platform::Point ButtonTextOrigin(platform::Point offset, platform::Size client, double textWidth, double textHeight) {
    // Integer division truncates toward zero, so a text wider than the button starts left of it.
    const int32_t x = offset.x != 0 ? offset.x : (client.width - int32_t(textWidth)) / 2;
    const int32_t y = offset.y != 0 ? offset.y : (client.height - int32_t(textHeight)) / 2;
    return {x, y};
}

CBasicButton::CBasicButton() { SetCursor(platform::PointerShape::Hand); }

CBasicButton::~CBasicButton() = default;

// The pressed state becomes selected and the window's enabled flag is inverted into disabled.
DrawItemRecord CBasicButton::CurrentState() const { return {ClientRect(), IsPressed(), !IsEnabled()}; }

void CBasicButton::OnPaint(platform::Surface& surface) { DrawButton(surface, CurrentState()); }

int32_t CBasicButton::SliceIndex(const DrawItemRecord& record) const {
    return StandardSliceIndex(statusCount, record, mouseOver != 0, checkState != 0);
}

void CBasicButton::DrawButton(platform::Surface& surface, const DrawItemRecord& record) {
    surface.Clear();
    platform::Graphics graphics(surface);
    DrawBackground(Parent(), this, graphics, surface);
    // A statusCount with no table gives -1, which draws no image, but the text and focus mark
    // still draw.
    if (const int32_t slice = SliceIndex(record); slice >= 0) {
        DrawImageSlice(graphics, slice);
    }
    DrawButtonText(graphics, record);
    if (ShowsFocusMark()) {
        DrawFocusMark(graphics, ButtonFocusMarkRect(record.rect), textColor);
    }
}

void CBasicButton::DrawButtonText(platform::Graphics& graphics, const DrawItemRecord& record) {
    DrawTextAt(graphics, record, true);
}

void CBasicButton::DrawTextAt(platform::Graphics& graphics, const DrawItemRecord& record, bool pressedShift) {
    if (text.empty()) {
        return;
    }
    const platform::RectF box = platform::MeasureText(text, textFont, {});
    platform::Point origin =
        ButtonTextOrigin(textOffSet, {record.rect.Width(), record.rect.Height()}, box.width, box.height);
    // Only DrawButtonText asks for the shift, and it applies only while the button is pressed.
    if (pressedShift && record.selected) {
        origin.x += 1;
        origin.y += 1;
    }
    graphics.DrawText(text, textFont, {double(origin.x), double(origin.y), 0, 0}, textColor);
}

void CBasicButton::OnMouseMove(const platform::Event& event) {
    // Tracking is requested once per entry. If TrackMouse fails, mouseOver drops back to 0 and the
    // next move asks again.
    if (mouseOver == 0) {
        mouseOver = 1;
        mouseOver = TrackMouse(kHoverDelay) ? 1 : 0;
    }
    // The subclass hook runs before the base class handles the move.
    OnButtonMouseMove(event);
    PushButton::OnMouseMove(event);
}

void CBasicButton::OnMouseHover(const platform::Event& event) {
    OnButtonMouseHover(event);
    Invalidate();
}

void CBasicButton::OnMouseLeave() {
    // Clearing and then repainting lets SliceIndex fall back from the hover slice.
    mouseOver = 0;
    OnButtonMouseLeave();
    Invalidate();
}

intptr_t CBasicButton::OnMessage(uint32_t message, intptr_t wParam, intptr_t lParam) {
    if (message == platform::BM_SETCHECK) {
        const int32_t before = checkState;
        // Both 1 and 2 store 1, and every other wParam unchecks, so BM_GETCHECK only returns 0 or
        // 1.
        checkState = wParam == 1 || wParam == 2 ? 1 : 0;
        // The button repaints on every BM_SETCHECK, but accessibility is told only when the stored
        // state changed.
        Invalidate();
        if (checkState != before)
            platform::NotifyAccessible(*this, platform::AccessibleChange::Checked);
        return 0;
    }
    if (message == platform::BM_GETCHECK) {
        return checkState;
    }
    return PushButton::OnMessage(message, wParam, lParam);
}
