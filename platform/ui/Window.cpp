/*
 * Holds the per-window half of the tree. Each window owns its children, and Root() finds the
 * top-level window by walking to the topmost ancestor and reading its topLevel_. Focus, capture,
 * paint requests and cleanup are handed to that root, so a detached subtree keeps its state but
 * nothing reaches the screen. life_ is shared with Trackers through weak pointers, so code that
 * runs a handler can check Alive() afterwards and stop if the window was destroyed. Dispatch is
 * the single entry for events: it applies the shared rules and calls the typed virtual handlers.
 */
#include "platform/ui/Window.h"

#include "platform/gfx/Surface.h"
#include "platform/ui/Backend.h"
#include "platform/ui/ToolTip.h"
#include "platform/ui/TopLevelWindow.h"

#include <algorithm>

namespace platform {

Window::Window() = default;

// The root's Forget runs after the children are gone, so it clears trackers that still point at
// this window. Timers are killed so none fires for a dead window.
Window::~Window() {
    NotifyAccessible(*this, AccessibleChange::Destroyed);
    // Children go first, while this window is still whole enough to be their parent.
    children_.clear();
    toolTip_.reset();
    if (TopLevelWindow* root = Root()) {
        root->Forget(*this);
    }
    if (Backend* backend = Backend::Current()) {
        backend->Timers().KillAll(*this);
    }
}

// The Tracker holds only a weak copy of life_, so it expires exactly when this window is
// destroyed.
Window::Tracker Window::Track() const {
    Tracker tracker;
    tracker.life_ = life_;
    tracker.window_ = const_cast<Window*>(this);
    return tracker;
}

// parent_ is set before Invalidate, so the request reaches the root with the child's new place.
Window& Window::Adopt(std::unique_ptr<Window> child) {
    child->parent_ = this;
    children_.push_back(std::move(child));
    children_.back()->Invalidate();
    return *children_.back();
}

// Returns null when child is not a direct child. The root forgets the child and queues its old
// place for painting while the parent chain is still intact, because RectInRoot needs it.
std::unique_ptr<Window> Window::RemoveChild(Window& child) {
    auto it =
        std::find_if(children_.begin(), children_.end(), [&](const auto& owned) { return owned.get() == &child; });
    if (it == children_.end()) {
        return nullptr;
    }
    if (TopLevelWindow* root = Root()) {
        root->Forget(child);
        root->RequestPaint(child.RectInRoot());
    }
    std::unique_ptr<Window> owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    return owned;
}

// Searches direct children only and returns the first with a matching ID.
Window* Window::FindChild(int32_t id) const {
    for (const auto& child : children_) {
        if (child->id_ == id) {
            return child.get();
        }
    }
    return nullptr;
}

// Returns null when the topmost ancestor is not a live top level.
TopLevelWindow* Window::Root() {
    Window* top = this;
    while (top->parent_) {
        top = top->parent_;
    }
    return top->topLevel_;
}

const TopLevelWindow* Window::Root() const { return const_cast<Window*>(this)->Root(); }

void Window::SetText(std::string text) {
    text_ = std::move(text);
    NotifyAccessible(*this, AccessibleChange::Name);
    OnTextChanged();
    Invalidate();
}

// A child's old place is queued for painting before it moves. A top level instead moves its native
// window, since its rect_ is in screen coordinates.
void Window::Move(const Rect& rect) {
    const bool resized = rect.Width() != rect_.Width() || rect.Height() != rect_.Height();
    if (TopLevelWindow* root = Root(); root && !topLevel_) {
        root->RequestPaint(RectInRoot()); // the old place must be recomposed as well
    }
    rect_ = rect;
    if (topLevel_) {
        topLevel_->MoveNative();
    }
    Invalidate();
    if (resized) {
        OnSize(GetSize());
    }
}

// Adds each rect's offset up to and including the top level, whose rect is on screen. A point (1,
// 1) in a child at (5, 5) of a top level at (100, 100) becomes (106, 106).
Point Window::ClientToScreen(Point p) const {
    for (const Window* w = this; w; w = w->parent_) {
        p = w->ClientToParent(p);
    }
    return p;
}

Point Window::ScreenToClient(Point p) const {
    const Point origin = ClientToScreen({0, 0});
    return {p.x - origin.x, p.y - origin.y};
}

// When hiding, the focus leaves first, while the window still counts as shown. Trackers are
// cleared after visible_ changes.
void Window::Show(bool visible) {
    if (visible == visible_) {
        return;
    }
    TopLevelWindow* root = Root();
    if (!visible && root) {
        root->FocusLeaving(*this);
    }
    visible_ = visible;
    if (!visible && root) {
        root->Forget(*this);
    }
    if (topLevel_) {
        topLevel_->ShowNative();
    }
    NotifyAccessible(*this, AccessibleChange::Shown);
    Invalidate();
}

// Follows the same order as Show: the focus moves out before the window is disabled, then the
// trackers are cleared.
void Window::Enable(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    TopLevelWindow* root = Root();
    if (!enabled && root) {
        root->FocusLeaving(*this);
    }
    enabled_ = enabled;
    if (!enabled && root) {
        root->Forget(*this);
    }
    NotifyAccessible(*this, AccessibleChange::Enabled);
    Invalidate();
}

bool Window::IsShownInTree() const {
    for (const Window* w = this; w; w = w->parent_) {
        if (!w->visible_) {
            return false;
        }
    }
    return true;
}

bool Window::IsEnabledInTree() const {
    for (const Window* w = this; w; w = w->parent_) {
        if (!w->enabled_) {
            return false;
        }
    }
    return true;
}

void Window::SetFocus() {
    if (TopLevelWindow* root = Root()) {
        root->SetFocusTo(this);
    }
}

bool Window::HasFocus() const {
    const TopLevelWindow* root = Root();
    return root && root->FocusWindow() == this;
}

bool Window::ShowsFocusMark() const {
    const TopLevelWindow* root = Root();
    return root && root->FocusWindow() == this && root->ShowsFocusMarks();
}

void Window::SetCapture() {
    if (TopLevelWindow* root = Root()) {
        root->SetCaptureTo(this);
    }
}

void Window::ReleaseCapture() {
    if (HasCapture()) {
        Root()->SetCaptureTo(nullptr);
    }
}

bool Window::HasCapture() const {
    const TopLevelWindow* root = Root();
    return root && root->CaptureWindow() == this;
}

Point Window::PointerPosition() const {
    const TopLevelWindow* root = Root();
    return root ? ScreenToClient(root->ClientToScreen(root->lastPointer_)) : Point{};
}

bool Window::TrackMouse(std::chrono::milliseconds hoverDelay) {
    TopLevelWindow* root = Root();
    Backend* backend = Backend::Current();
    if (!root || !backend) {
        return false;
    }
    trackHover_ = true;
    trackLeave_ = true;
    hoverDelay_ = hoverDelay;
    // When the pointer is not over this window, the hover timer is never started; only the leave
    // is posted.
    if (root->under_.Get() != this) {
        // The pointer is elsewhere already: the leave is due now, after this event.
        PostLeave(*backend, Track());
        return true;
    }
    backend->Timers().Set(*this, kHoverTimerId, hoverDelay_, backend->Now());
    return true;
}

void Window::SetCursor(PointerShape shape) {
    cursor_ = shape;
    if (TopLevelWindow* root = Root()) {
        root->UpdateCursor();
    }
}

// The Tracker is captured by value, so the posted task does nothing if the window has been
// destroyed. It also does nothing if its leave was already delivered and trackLeave_ cleared.
void Window::PostLeave(Backend& backend, Tracker window) {
    backend.Post([window] {
        if (Window* w = window.Get(); w && w->trackLeave_) {
            w->trackHover_ = w->trackLeave_ = false;
            w->KillTimer(kHoverTimerId);
            w->Dispatch(Event::Of(EventKind::MouseLeave));
        }
    });
}

void Window::SetToolTip(std::string text) {
    if (!toolTip_) {
        toolTip_ = std::make_unique<ToolTip>(*this);
    }
    toolTip_->SetText(std::move(text));
}

void Window::SetTimer(int32_t id, std::chrono::milliseconds period) {
    if (Backend* backend = Backend::Current()) {
        backend->Timers().Set(*this, id, period, backend->Now());
    }
}

void Window::KillTimer(int32_t id) {
    if (Backend* backend = Backend::Current()) {
        backend->Timers().Kill(*this, id);
    }
}

// The paint request covers the window's whole rectangle in the root.
void Window::Invalidate() {
    dirty_ = true;
    if (TopLevelWindow* root = Root()) {
        root->RequestPaint(RectInRoot());
    }
}

// The loop stops below the top level, so the top level's screen offset is not added. A child at
// (5, 5) inside a panel at (10, 20) gives (15, 25).
Rect Window::RectInRoot() const {
    if (!parent_) {
        return ClientRect();
    }
    Rect r = rect_;
    for (const Window* w = parent_; w->parent_; w = w->parent_) {
        r = Rect::FromXYWH(r.left + w->rect_.left, r.top + w->rect_.top, r.Width(), r.Height());
    }
    return r;
}

void Window::Update() {
    if (TopLevelWindow* root = Root()) {
        root->PaintPending();
    }
}

// rect_ is in the parent's coordinates, so converting it to pixels gives the part of the parent's
// surface under this window. Returns false before the parent has painted.
bool Window::CopyParentPixels(Surface& target) const {
    if (!parent_ || !parent_->surface_) {
        return false;
    }
    target.CopyFrom(*parent_->surface_, parent_->surface_->ToPixels(rect_), {0, 0});
    return true;
}

void Window::SendCommand(int32_t code) {
    if (parent_) {
        Event event = Event::Of(EventKind::Command);
        event.id = id_;
        event.code = code;
        parent_->Dispatch(event);
    }
}

intptr_t Window::SendMessage(uint32_t message, intptr_t wParam, intptr_t lParam) {
    Event event = Event::Of(EventKind::Message);
    event.message = message;
    event.wParam = wParam;
    event.lParam = lParam;
    return Dispatch(event);
}

// The timer is killed first so it fires only once per request.
void Window::DispatchHoverTimer() {
    KillTimer(kHoverTimerId);
    if (!trackHover_) {
        return;
    }
    trackHover_ = false; // one hover per request; the leave stays asked for
    Dispatch(Event::Mouse(EventKind::MouseHover, lastMouse_));
}

intptr_t Window::Dispatch(const Event& event) {
    // Input is dropped when this window or any ancestor is disabled.
    if (event.IsInput() && !IsEnabledInTree()) {
        return 0;
    }
    switch (event.kind) {
    case EventKind::MouseMove:
        lastMouse_ = event.point;
        if (trackHover_) {
            SetTimer(kHoverTimerId, hoverDelay_); // the pointer must rest, so each move restarts it
        }
        OnMouseMove(event);
        return 0;
    case EventKind::MouseDown:
    case EventKind::DoubleClick:
        lastMouse_ = event.point;
        if (!HasFocus()) {
            // A focus handler may destroy this window, so the click is dropped in that case.
            const Tracker self = Track();
            SetFocus();
            if (!self.Alive()) {
                return 0;
            }
        }
        if (event.kind == EventKind::MouseDown) {
            OnMouseDown(event);
        } else {
            OnDoubleClick(event);
        }
        return 0;
    case EventKind::MouseUp: OnMouseUp(event); return 0;
    case EventKind::MouseWheel: OnMouseWheel(event); return 0;
    case EventKind::MouseHover: OnMouseHover(event); return 0;
    case EventKind::MouseLeave: OnMouseLeave(); return 0;
    case EventKind::KeyDown:
    case EventKind::KeyUp: {
        const Tracker self = Track();
        const bool taken = event.kind == EventKind::KeyDown ? OnKeyDown(event) : OnKeyUp(event);
        if (taken) {
            return 1;
        }
        // Unless the handler destroyed this window, an untaken key goes to the parent. The result
        // is whatever the parent returns.
        return self.Alive() && parent_ ? parent_->Dispatch(event) : 0;
    }
    case EventKind::FocusGained:
    case EventKind::FocusLost: OnFocus(event.kind == EventKind::FocusGained); return 0;
    case EventKind::CaptureLost: OnCaptureLost(); return 0;
    case EventKind::Timer:
        if (event.id == kHoverTimerId) {
            DispatchHoverTimer();
        } else {
            OnTimer(event.id);
        }
        return 0;
    case EventKind::Command: OnCommand(event.id, event.code); return 0;
    case EventKind::Message: return OnMessage(event.message, event.wParam, event.lParam);
    }
    return 0;
}

void Window::OnPaint(Surface&) {}

void Window::OnMouseWheel(const Event& event) {
    if (parent_) {
        Event up = event;
        // The point is moved into the parent's coordinates before the event goes up.
        up.point = ClientToParent(event.point);
        parent_->Dispatch(up);
    }
}

} // namespace platform
