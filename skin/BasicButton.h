#pragma once

#include "platform/widgets/PushButton.h"
#include "skin/BasicPropertyFrame.h"

#include <cstdint>

namespace platform {
class Graphics;
}

// What a button's paint is told about its state.
struct DrawItemRecord {
    platform::Rect rect;
    bool selected = false; // pressed
    bool disabled = false;
};

// Which state slice a button shows; -1 when its table has no entry for statusCount.
int32_t StandardSliceIndex(int32_t statusCount, const DrawItemRecord& record, bool mouseOver, bool checked);
int32_t CheckBoxSliceIndex(int32_t statusCount, const DrawItemRecord& record, bool mouseOver, bool checked);
// Where a button's text starts: a 0 offset centres that axis on the truncated text size.
platform::Point ButtonTextOrigin(platform::Point offset, platform::Size client, double textWidth, double textHeight);

// A push button drawn entirely from its skin: the background layers, the state slice
// of the image, the text, then the focus mark in the text colour. The pointer shows a
// hand over it. Hover comes from mouse tracking, the check state from
// BM_SETCHECK / BM_GETCHECK.
class CBasicButton : public platform::PushButton, public CBasicPropertyFrame {
public:
    using CBasicPropertyFrame::SetText;
    using platform::Window::SetText;

    CBasicButton();
    ~CBasicButton() override;

    int32_t MouseOver() const { return mouseOver; }
    int32_t CheckState() const { return checkState; }
    // The record a paint now would get.
    DrawItemRecord CurrentState() const;
    // Its text; a button that shows none (an image only) is named by its description.
    std::string AccessibleName() const override { return text.empty() ? AccessibleDescription() : text; }

protected:
    virtual void OnButtonMouseMove(const platform::Event& /*event*/) {}
    virtual void OnButtonMouseLeave() {}
    virtual void OnButtonMouseHover(const platform::Event& /*event*/) {}
    virtual void DrawButton(platform::Surface& surface, const DrawItemRecord& record);
    virtual void DrawButtonText(platform::Graphics& graphics, const DrawItemRecord& record);
    virtual int32_t SliceIndex(const DrawItemRecord& record) const;

    // The text at its origin; pressedShift sinks it by (1, 1) while pressed.
    void DrawTextAt(platform::Graphics& graphics, const DrawItemRecord& record, bool pressedShift);

    void OnPaint(platform::Surface& surface) override;
    void OnMouseMove(const platform::Event& event) override;
    void OnMouseHover(const platform::Event& event) override;
    void OnMouseLeave() override;
    intptr_t OnMessage(uint32_t message, intptr_t wParam, intptr_t lParam) override;

    int32_t mouseOver = 0;
    int32_t checkState = 0;
};
