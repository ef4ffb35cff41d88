#pragma once

#include "platform/ui/Backend.h"
#include "platform/ui/Region.h"
#include "platform/ui/Window.h"

#include <memory>
#include <optional>

namespace platform {

// A window with a native window of its own. Its children are composed into one
// frame that reaches the screen in one copy. Dialog keys: Enter that no window
// takes calls OnOk, Escape and the window manager's close request call OnCancel;
// Tab and Shift+Tab move the focus between tab stops.
class TopLevelWindow : public Window {
public:
    explicit TopLevelWindow(WindowKind kind = WindowKind::Borderless);
    ~TopLevelWindow() override;

    WindowKind Kind() const { return kind_; }
    // Device pixels per logical pixel: the backend's scale when the window was made,
    // until a window system that tells each shown window its scale sets another (the
    // whole tree is then drawn again). Everything of the window tree is logical; only
    // its pictures and the native window are scaled.
    double Scale() const { return scale_; }
    void SetScale(double scale);
    // Makes the native window (hidden until Show). False without a backend.
    // Move, Show, SetText and SetRegion reach the native window once it exists.
    bool Create();
    bool IsCreated() const { return native_ != nullptr; }

    // Shows the window and runs the event loop until EndModal; returns its code,
    // or kModalFailed when the window could not be made or nothing could end the run.
    int RunModal();
    // Ends the innermost run with code (it returns once the current event is done);
    // outside a run it hides the window.
    void EndModal(int code);
    bool IsInModalRun() const { return modalDepth_ > 0; }

    // The desktop's pictures of the window, in NativeWindow::SetIcon's form; the
    // pixels must outlive the window (the program's own resources do).
    void SetIcon(std::span<const uint32_t> images);

    // Pixels outside the region are cut from the window; nullopt makes it rectangular.
    void SetRegion(std::optional<Region> region);
    const Region* GetRegion() const { return region_ ? &*region_ : nullptr; }

    // Call from a left-button-down handler: the window then follows the pointer
    // until the button is released, as when a caption is dragged.
    void BeginMoveDrag();
    bool IsMoveDragging() const { return dragging_; }
    // To the top of the stacking order without taking the focus; a minimised window stays so.
    void Raise();

    Window* FocusWindow() const { return focus_.Get(); }
    // The next (or previous) tab stop after the focused window, cycling; false when there is none.
    bool FocusNextTabStop(bool backward);
    // Set by the first Tab: from then on the focused window shows its focus mark.
    bool ShowsFocusMarks() const { return showFocusMarks_; }
    Window* CaptureWindow() const { return capture_.Get(); }
    // The composed picture of the whole window as last put on screen, in device pixels.
    const Surface& Frame() const { return shared_ ? *shared_ : *frame_; }
    // Paints every invalid window, composes what they cover and presents only that;
    // nothing when all is valid.
    void PaintPending();
    bool NeedsPaint() const { return needsPaint_; }

    // Called by backends with what the window system reports. Mouse points are in
    // this window's client coordinates; the event's kind, button and modifiers are set.
    void HandleMouse(Event event);
    void HandlePointerLeft();
    void HandleKey(Event event);
    void HandleCloseRequest();
    // area in device pixels.
    void HandleExpose(const Rect& area);
    // The window system moved or resized the window (screen coordinates).
    void HandleConfigure(const Rect& screenRect);
    void HandleFocus(bool gained);
    // The backend is going away; the window carries on without a native window.
    void ReleaseNative() {
        shared_ = nullptr;
        native_.reset();
    }

    // Tooltips stay out of a screen reader's view: they repeat what they describe.
    AccessibleRole GetAccessibleRole() const override {
        return kind_ == WindowKind::Popup ? AccessibleRole::Ignored : AccessibleRole::Frame;
    }

protected:
    virtual void OnOk() { EndModal(IDOK); }
    virtual void OnCancel() { EndModal(IDCANCEL); }
    void OnTextChanged() override;

private:
    friend class Window;
    static void PaintTree(Window& window, bool parentPainted, double scale);
    // The frame to compose into: the native window's shared memory, else our own.
    Surface& PrepareFrame();
    void MoveNative();
    void ShowNative();
    void SendShapeIfShown();
    // area (client coordinates) must be composed again and sent at the next frame.
    void RequestPaint(const Rect& area) {
        needsPaint_ = true;
        damage_ = Union(damage_, area);
    }
    void SetFocusTo(Window* window);
    void SetCaptureTo(Window* window);
    void Forget(const Window& window);
    // window is about to be hidden or disabled: a focus inside it moves to the next tab stop.
    void FocusLeaving(const Window& window);
    // Shows the cursor of the window under the pointer.
    void UpdateCursor();
    void CollectTabStops(Window& window, std::vector<Window*>& stops);
    Window* HitTest(Point clientPoint);
    void UpdateUnderPointer(Window* under, const Event& event);
    bool IsDoubleClick(const Event& event, const Window* target);

    WindowKind kind_;
    double scale_ = 1;
    std::unique_ptr<NativeWindow> native_;
    std::unique_ptr<Surface> frame_;
    // The native window's memory the frame is composed into, when it offers it;
    // frame_ then holds no pixels.
    Surface* shared_ = nullptr;
    std::optional<Region> region_;
    // region_ has changed since the native window last got it.
    bool shapeStale_ = true;
    std::span<const uint32_t> icon_;
    bool needsPaint_ = true;
    bool showFocusMarks_ = false;
    PointerShape cursor_ = PointerShape::Arrow;
    Rect damage_;
    int modalDepth_ = 0;
    std::optional<int> endCode_;

    Tracker focus_;
    Tracker capture_;
    Tracker under_;

    bool dragging_ = false;
    Point dragLastScreen_;
    Point lastPointer_;

    Tracker lastDownWindow_;
    MouseButton lastDownButton_ = MouseButton::NoButton;
    UiTime lastDownTime_;
    Point lastDownPoint_;
};

} // namespace platform
