#pragma once

#include "platform/ui/Window.h"

namespace platform {

// A push button's behaviour without a look: a left press captures the mouse and shows
// as pressed while the pointer stays on the button; releasing it there clicks. Space
// (pressed, clicked on release) and Enter click a focused button. A click calls
// OnClicked, which tells the parent BN_CLICKED. Buttons are tab stops.
class PushButton : public Window {
public:
    PushButton() { SetTabStop(true); }

    // Pressed as the button shows it now: held down with the pointer on it, or by Space.
    bool IsPressed() const { return (mouseDown_ && pointerInside_) || keyDown_; }

    AccessibleRole GetAccessibleRole() const override { return AccessibleRole::PushButton; }
    bool DoAccessibleAction() override;

protected:
    virtual void OnClicked() { SendCommand(BN_CLICKED); }

    void OnMouseDown(const Event& event) override;
    void OnMouseMove(const Event& event) override;
    void OnMouseUp(const Event& event) override;
    void OnCaptureLost() override;
    bool OnKeyDown(const Event& event) override;
    bool OnKeyUp(const Event& event) override;
    void OnFocus(bool gained) override;

private:
    bool mouseDown_ = false;
    bool pointerInside_ = false;
    bool keyDown_ = false;
};

} // namespace platform
