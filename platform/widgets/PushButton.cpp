/*
 * Handles a push button's input: mouse presses with capture, tracking the pointer while the button
 * is held, the Space and Enter keys, focus loss and the accessible action. mouseDown_ and
 * pointerInside_ describe a mouse press and keyDown_ a held Space. Each change to them invalidates
 * the button so its look can repaint from IsPressed. Every click path ends in OnClicked.
 */
#include "platform/widgets/PushButton.h"

#include "platform/ui/Backend.h"

namespace platform {

void PushButton::OnMouseDown(const Event& event) {
    if (event.button != MouseButton::Left) {
        return;
    }
    mouseDown_ = true;
    // A press starts on the button, so the pointer counts as inside until a move says otherwise.
    pointerInside_ = true;
    SetCapture();
    Invalidate();
}

void PushButton::OnMouseMove(const Event& event) {
    if (!mouseDown_) {
        return;
    }
    const bool inside = ClientRect().Contains(event.point);
    if (inside != pointerInside_) {
        pointerInside_ = inside;
        Invalidate();
    }
}

void PushButton::OnMouseUp(const Event& event) {
    if (event.button != MouseButton::Left || !mouseDown_) {
        return;
    }
    const bool click = ClientRect().Contains(event.point);
    mouseDown_ = false;
    Invalidate();
    // The tracker lets the click be skipped if the button no longer exists after capture is
    // released.
    const Tracker self = Track();
    ReleaseCapture();
    if (click && self.Alive()) {
        OnClicked();
    }
}

void PushButton::OnCaptureLost() {
    // The press ends without a click; clearing mouseDown_ makes the later mouse up be ignored.
    if (mouseDown_) {
        mouseDown_ = false;
        Invalidate();
    }
}

bool PushButton::OnKeyDown(const Event& event) {
    if (event.key == Key::Space) {
        keyDown_ = true;
        Invalidate();
        return true;
    }
    // Enter clicks at once, with no pressed look and nothing to wait for on key up.
    if (event.key == Key::Enter) {
        OnClicked();
        return true;
    }
    return false;
}

bool PushButton::OnKeyUp(const Event& event) {
    if (event.key != Key::Space || !keyDown_) {
        return false;
    }
    keyDown_ = false;
    Invalidate();
    OnClicked();
    return true;
}

bool PushButton::DoAccessibleAction() {
    Backend* backend = Backend::Current();
    if (!backend || !IsEnabledInTree() || !IsShownInTree()) {
        return false;
    }
    // The click is posted rather than run now, so the accessibility call returns before any
    // handler runs. When the task runs, the tracker gives null if the button was destroyed, and
    // enablement is checked again.
    backend->Post([self = Track()] {
        auto* button = static_cast<PushButton*>(self.Get());
        if (button && button->IsEnabledInTree()) {
            button->OnClicked();
        }
    });
    return true;
}

void PushButton::OnFocus(bool gained) {
    // Losing the focus while Space is held cancels the press, as it does for the mouse.
    if (!gained) {
        keyDown_ = false;
    }
    Invalidate(); // the focus mark comes or goes
}

} // namespace platform
