#pragma once

#include "platform/base/Geometry.h"
#include "platform/ui/Accessible.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Backend;
class Surface;
class TopLevelWindow;
class ToolTip;

// A window of the tree: a light object inside one native top-level window.
// It owns its children, paints into its own off-screen surface, and receives its
// events through Dispatch, which applies the rules every window shares before the
// typed handler runs. UI thread only.
class Window {
public:
    static constexpr int32_t kHoverTimerId = INT32_MIN;

    Window();
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // A weak reference: code that runs a handler which may destroy the window
    // checks Alive() afterwards.
    class Tracker {
    public:
        Tracker() = default;
        bool Alive() const { return !life_.expired(); }
        Window* Get() const { return Alive() ? window_ : nullptr; }

    private:
        friend class Window;
        std::weak_ptr<const char> life_;
        Window* window_ = nullptr;
    };
    Tracker Track() const;

    // The tree. Children are drawn and hit-tested in the order they were added
    // (later ones on top).
    template <class T>
    T& AddChild(std::unique_ptr<T> child) {
        return static_cast<T&>(Adopt(std::move(child)));
    }
    std::unique_ptr<Window> RemoveChild(Window& child);
    Window* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<Window>>& Children() const { return children_; }
    Window* FindChild(int32_t id) const;
    // The top-level window this one lives in (itself for a top level); null when detached.
    TopLevelWindow* Root();
    const TopLevelWindow* Root() const;

    int32_t Id() const { return id_; }
    void SetId(int32_t id) { id_ = id; }
    // Style bits are kept for the window's owner; the tree does not read them.
    uint32_t Style() const { return style_; }
    void SetStyle(uint32_t style) { style_ = style; }
    // UTF-8. A top level shows it as its title.
    const std::string& Text() const { return text_; }
    void SetText(std::string text);

    // In the parent's client coordinates (screen coordinates for a top level).
    Rect GetRect() const { return rect_; }
    Size GetSize() const { return {rect_.Width(), rect_.Height()}; }
    Rect ClientRect() const { return {0, 0, rect_.Width(), rect_.Height()}; }
    // Places the window and repaints it; OnSize follows when the size changed.
    void Move(const Rect& rect);
    Point ClientToParent(Point p) const { return {p.x + rect_.left, p.y + rect_.top}; }
    Point ClientToScreen(Point p) const;
    // This window's rectangle in its top level's client coordinates.
    Rect RectInRoot() const;
    Point ScreenToClient(Point p) const;

    bool IsVisible() const { return visible_; }
    void Show(bool visible);
    bool IsEnabled() const { return enabled_; }
    void Enable(bool enabled);
    // Visible (enabled) together with every ancestor.
    bool IsShownInTree() const;
    bool IsEnabledInTree() const;

    // Keys go to the focused window and, when it does not take them, up to its parents.
    void SetFocus();
    bool HasFocus() const;
    // Tab and Shift+Tab move the focus between the shown, enabled tab stops in tree order.
    bool IsTabStop() const { return tabStop_; }
    void SetTabStop(bool tabStop) { tabStop_ = tabStop; }
    // The focused window draws its focus mark once the user has moved the focus by keyboard.
    bool ShowsFocusMark() const;
    // While a window holds the capture, every mouse event of its top level goes to it.
    void SetCapture();
    void ReleaseCapture();
    bool HasCapture() const;
    // Where the pointer was at the last mouse event of this window's top level, in
    // this window's client coordinates.
    Point PointerPosition() const;
    // Asks for one OnMouseHover once the pointer has rested on the window for
    // hoverDelay, and one OnMouseLeave when it leaves. When the pointer is not over
    // the window, the leave comes at once. False when the window has no top level.
    bool TrackMouse(std::chrono::milliseconds hoverDelay);
    // What a screen reader is told: the role (Ignored leaves the window out, its children
    // take its place), the name, and a description (the layout's, for controls).
    virtual AccessibleRole GetAccessibleRole() const { return AccessibleRole::Ignored; }
    virtual std::string AccessibleName() const { return text_; }
    const std::string& AccessibleDescription() const { return description_; }
    void SetAccessibleDescription(std::string description) { description_ = std::move(description); }
    // Runs the window's action for a screen reader (a button's click) after the current
    // event; false when it has none or cannot run it now.
    virtual bool DoAccessibleAction() { return false; }
    // For a check box: whether it is checked.
    virtual bool IsAccessibleChecked() const { return false; }

    // The pointer's look while it is over this window (not over a child).
    PointerShape Cursor() const { return cursor_; }
    void SetCursor(PointerShape shape);
    // Shows text in a tooltip when the pointer rests on this window; empty text
    // still gives a tooltip (an empty one), as the layout asks.
    void SetToolTip(std::string text);
    const ToolTip* GetToolTip() const { return toolTip_.get(); }

    // OnTimer(id) every period until KillTimer(id); setting an ID again restarts it.
    // IDs are the window's own; kHoverTimerId is reserved for TrackMouse.
    void SetTimer(int32_t id, std::chrono::milliseconds period);
    void KillTimer(int32_t id);

    // Marks the window (and so its children) for repainting at the next frame.
    void Invalidate();
    // Paints what is invalid in this window's top level now and puts it on screen.
    void Update();
    void Repaint() {
        Invalidate();
        Update();
    }
    // What the window painted last, children not included; null before its first paint.
    const Surface* PaintedSurface() const { return surface_.get(); }
    // Copies the parent's painted pixels under this window to (0, 0) of target.
    bool CopyParentPixels(Surface& target) const;

    // A command to the parent: OnCommand(this window's ID, code).
    void SendCommand(int32_t code = BN_CLICKED);
    // Delivers a message to this window now; the answer is OnMessage's.
    intptr_t SendMessage(uint32_t message, intptr_t wParam = 0, intptr_t lParam = 0);

    // The one entry for events: applies the shared rules (a disabled window drops
    // input, a click gives focus, unhandled keys go to the parent), then calls the
    // typed handler. Returns OnMessage's answer for messages, 1 for a key taken.
    intptr_t Dispatch(const Event& event);

protected:
    virtual void OnPaint(Surface& surface);
    virtual void OnMouseMove(const Event&) {}
    virtual void OnMouseDown(const Event&) {}
    virtual void OnMouseUp(const Event&) {}
    // Windows that do not care about double clicks see a second button down.
    virtual void OnDoubleClick(const Event& event) { OnMouseDown(event); }
    // A window that does not scroll hands the wheel to its parent (a list's scroll
    // bar and header to the list).
    virtual void OnMouseWheel(const Event& event);
    virtual void OnMouseHover(const Event&) {}
    virtual void OnMouseLeave() {}
    virtual void OnCaptureLost() {}
    // True when the key was taken; otherwise it goes on to the parent.
    virtual bool OnKeyDown(const Event&) { return false; }
    virtual bool OnKeyUp(const Event&) { return false; }
    virtual void OnFocus(bool /*gained*/) {}
    virtual void OnTimer(int32_t /*id*/) {}
    virtual void OnSize(Size /*size*/) {}
    virtual void OnCommand(int32_t /*childId*/, int32_t /*code*/) {}
    virtual intptr_t OnMessage(uint32_t /*message*/, intptr_t /*wParam*/, intptr_t /*lParam*/) { return 0; }
    // A top level forwards its text to the native title.
    virtual void OnTextChanged() {}

private:
    friend class TopLevelWindow;
    Window& Adopt(std::unique_ptr<Window> child);
    void DispatchHoverTimer();
    // The leave asked for by TrackMouse, after the current event, if window still asks.
    static void PostLeave(Backend& backend, Tracker window);

    std::shared_ptr<const char> life_ = std::make_shared<const char>();
    Window* parent_ = nullptr;
    std::vector<std::unique_ptr<Window>> children_;
    int32_t id_ = 0;
    uint32_t style_ = 0;
    std::string text_;
    std::string description_;
    Rect rect_;
    bool visible_ = true;
    bool enabled_ = true;
    bool tabStop_ = false;
    PointerShape cursor_ = PointerShape::Arrow;

    std::unique_ptr<Surface> surface_;
    bool dirty_ = true;

    bool trackHover_ = false;
    bool trackLeave_ = false;
    std::chrono::milliseconds hoverDelay_{0};
    Point lastMouse_;
    std::unique_ptr<ToolTip> toolTip_;
    TopLevelWindow* topLevel_ = nullptr; // this window, while it is a live top level
};

} // namespace platform
