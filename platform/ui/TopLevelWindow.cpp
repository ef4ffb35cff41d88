/*
 * Ties a tree of windows to one native window from the current backend and routes paint and input
 * through it. Invalidation calls RequestPaint, which sets needsPaint_ and widens damage_.
 * PaintPending repaints dirty windows with PaintTree, takes a frame from PrepareFrame, composes
 * the damaged area into it and presents only that. Backend callbacks bring input: mouse events
 * pass HitTest and UpdateUnderPointer and go to the capture or the window under the pointer, and
 * keys go to the focus and then to the dialog keys. Focus, capture, the window under the pointer
 * and the last pressed window are Trackers, which read as null once their window is destroyed;
 * Forget and FocusLeaving clear them earlier, when a window is hidden, disabled or removed.
 */
#include "platform/ui/TopLevelWindow.h"

#include "platform/gfx/Surface.h"
#include "platform/ui/Compose.h"
#include "platform/ui/ToolTip.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

namespace {

// True when window is ancestor itself or has it somewhere up its parent chain; a null window gives
// false.
bool IsInside(const Window* window, const Window& ancestor) {
    for (const Window* w = window; w; w = w->Parent()) {
        if (w == &ancestor) {
            return true;
        }
    }
    return false;
}

} // namespace

// scale_ keeps its default of 1 when there is no backend. Setting topLevel_ makes Root() return
// this window, and visible_ starts false so the window stays hidden until Show.
TopLevelWindow::TopLevelWindow(WindowKind kind) : kind_(kind), frame_(std::make_unique<Surface>()) {
    if (const Backend* backend = Backend::Current()) {
        scale_ = backend->Scale();
    }
    topLevel_ = this;
    visible_ = false;
}

// Children are cleared first, while topLevel_ is still set, so their destructors find this window
// through Root() and Forget them. topLevel_ is cleared last, so the base destructor that runs next
// finds no root.
TopLevelWindow::~TopLevelWindow() {
    children_.clear();
    toolTip_.reset();
    if (native_) {
        native_.reset();
        if (Backend* backend = Backend::Current()) {
            backend->RemoveTopLevel(*this);
        }
    }
    topLevel_ = nullptr;
}

// Calling this again once the native window exists does nothing and returns true. Bounds, title,
// shape, icon and visibility set before creation are replayed here, and the whole client area is
// queued for painting.
bool TopLevelWindow::Create() {
    if (native_) {
        return true;
    }
    Backend* backend = Backend::Current();
    if (!backend) {
        return false;
    }
    native_ = backend->CreateNativeWindow(*this, kind_);
    if (!native_) {
        return false;
    }
    backend->AddTopLevel(*this);
    native_->SetBounds(rect_);
    native_->SetTitle(text_);
    shapeStale_ = true;
    SendShapeIfShown();
    if (!icon_.empty()) {
        native_->SetIcon(icon_);
    }
    native_->SetVisible(visible_);
    RequestPaint(ClientRect());
    return true;
}

// The loop's condition also stops when the window is destroyed. In that case the function returns
// kModalFailed without touching any member. EndModal(IDOK) sets endCode_, the loop stops, and IDOK
// is returned after the window is hidden.
int TopLevelWindow::RunModal() {
    Backend* backend = Backend::Current();
    if (!backend || !Create()) {
        return kModalFailed;
    }
    Show(true);
    endCode_.reset();
    ++modalDepth_;
    const Tracker self = Track();
    const bool ended = backend->RunUntil([&] { return !self.Alive() || endCode_.has_value(); });
    if (!self.Alive()) {
        return kModalFailed;
    }
    --modalDepth_;
    // A loop that stopped for any reason other than the condition gives kModalFailed.
    const int code = ended ? endCode_.value_or(kModalFailed) : kModalFailed;
    endCode_.reset();
    Show(false);
    return code;
}

void TopLevelWindow::EndModal(int code) {
    if (modalDepth_ > 0) {
        endCode_ = code;
    } else {
        Show(false);
    }
}

// Only the span is stored, not the pixels it refers to.
void TopLevelWindow::SetIcon(std::span<const uint32_t> images) {
    icon_ = images;
    if (native_) {
        native_->SetIcon(icon_);
    }
}

// The shape goes to the native window only while it is shown. The whole client area is composed
// again.
void TopLevelWindow::SetRegion(std::optional<Region> region) {
    region_ = std::move(region);
    shapeStale_ = true;
    SendShapeIfShown();
    RequestPaint(ClientRect());
}

// The capture is released first, so its holder gets CaptureLost before the drag starts. When the
// window system cannot move the window itself, dragging_ makes HandleMouse move it, and the
// grabbed pointer keeps the moves coming outside the window.
void TopLevelWindow::BeginMoveDrag() {
    const Point screen = ClientToScreen(lastPointer_);
    SetCaptureTo(nullptr);
    if (native_ && native_->StartMoveDrag(screen)) {
        return;
    }
    dragging_ = true;
    dragLastScreen_ = screen;
    if (native_) {
        native_->GrabPointer(true);
    }
}

void TopLevelWindow::Raise() {
    if (native_) {
        native_->Raise();
    }
}

// Invalidate marks this window dirty, and PaintTree then repaints every shown descendant, because
// a painted parent makes its children paint too.
void TopLevelWindow::SetScale(double scale) {
    if (scale != scale_) {
        scale_ = scale;
        Invalidate();
    }
}

void TopLevelWindow::PaintPending() {
    if (!needsPaint_) {
        return;
    }
    needsPaint_ = false;
    PaintTree(*this, false, scale_);
    // Outside the damage the frame already shows every window as last painted.
    Surface& frame = PrepareFrame();
    // damage_ is in logical client coordinates. It is clipped to the client area and converted to
    // device pixels. If PrepareFrame has just replaced the frame, it has already widened damage_
    // to the whole client area.
    const Rect area = frame.ToPixels(Intersect(damage_, ClientRect()));
    damage_ = {};
    if (area.IsEmpty()) {
        return;
    }
    ComposeWindow(*this, frame, {0, 0}, area);
    if (native_ && visible_) {
        native_->Present(frame, area);
    }
}

// The client rect starts at (0, 0), so its scaled right and bottom edges are the frame's pixel
// width and height.
Surface& TopLevelWindow::PrepareFrame() {
    const Rect pixels = ScaleOutward(ClientRect(), scale_);
    bool fresh = false;
    Surface* shared = native_ ? native_->SharedFrame({pixels.right, pixels.bottom}, fresh) : nullptr;
    if (shared) {
        shared->Resize(GetSize(), scale_); // same pixels: only takes the scale
        // New memory, or frames composed elsewhere meanwhile: it shows nothing yet.
        if (fresh || shared != shared_) {
            damage_ = ClientRect();
        }
        shared_ = shared;
        // Our own frame gives up its pixels while the shared memory is in use.
        frame_->Resize({});
        return *shared;
    }
    shared_ = nullptr;
    // When Resize reports true, the old pixels no longer fit, so the whole client area must be
    // composed again.
    if (frame_->Resize(GetSize(), scale_)) {
        damage_ = ClientRect();
    }
    return *frame_;
}

// A window repaints when it is dirty or when its parent repainted. Hidden children are skipped
// together with their subtrees, and their dirty_ flags stay as they are. A zero-sized surface is
// resized but not painted.
void TopLevelWindow::PaintTree(Window& window, bool parentPainted, double scale) {
    // A hidden top level still paints, so it can be shown or snapshotted at once.
    if (!window.visible_ && window.parent_) {
        return;
    }
    // A repainted parent may have changed the background its children show.
    const bool repaint = parentPainted || window.dirty_;
    if (repaint) {
        window.dirty_ = false;
        if (!window.surface_) {
            window.surface_ = std::make_unique<Surface>();
        }
        window.surface_->Resize(window.GetSize(), scale);
        if (!window.surface_->IsEmpty()) {
            window.OnPaint(*window.surface_);
        }
    }
    const auto& children = window.children_;
    for (size_t i = 0; i < children.size(); ++i) {
        PaintTree(*children[i], repaint, scale);
    }
}

void TopLevelWindow::OnTextChanged() {
    if (native_) {
        native_->SetTitle(text_);
    }
}

void TopLevelWindow::MoveNative() {
    if (native_) {
        native_->SetBounds(rect_);
    }
}

// A hidden window's shapes would go to the window system for nothing: a dialog is
// shaped for its template size and then again for its layout's before it shows.
void TopLevelWindow::SendShapeIfShown() {
    // shapeStale_ is cleared only once the shape has actually been sent, so a shape set while
    // hidden is sent at the next Show.
    if (native_ && visible_ && shapeStale_) {
        native_->SetShape(GetRegion());
        shapeStale_ = false;
    }
}

void TopLevelWindow::ShowNative() {
    SendShapeIfShown();
    if (native_) {
        native_->SetVisible(visible_);
    }
    // A hidden window gets no more pointer moves, so the window under the pointer is told now that
    // the pointer has left.
    if (!visible_) {
        HandlePointerLeft();
    }
}

// focus_ changes before any event is sent. A FocusLost handler may move the focus again or destroy
// the new window, so FocusGained is sent only if the window still holds the focus.
void TopLevelWindow::SetFocusTo(Window* window) {
    Window* old = focus_.Get();
    if (old == window) {
        return;
    }
    focus_ = window ? window->Track() : Tracker();
    if (old) {
        NotifyAccessible(*old, AccessibleChange::Focus);
        old->Dispatch(Event::Of(EventKind::FocusLost));
    }
    if (window && focus_.Get() == window) {
        NotifyAccessible(*window, AccessibleChange::Focus);
        window->Dispatch(Event::Of(EventKind::FocusGained));
    }
}

void TopLevelWindow::SetCaptureTo(Window* window) {
    Window* old = capture_.Get();
    if (old == window) {
        return;
    }
    // The old holder hears CaptureLost only after the capture has moved, so calling SetCapture
    // from its handler takes effect.
    capture_ = window ? window->Track() : Tracker();
    if (old) {
        old->Dispatch(Event::Of(EventKind::CaptureLost));
    }
}

void TopLevelWindow::Forget(const Window& window) {
    // Hidden or disabled, the window under the pointer sees no more moves, so it would
    // never hear that the pointer left: a hover look would outlive it.
    if (Window* under = under_.Get(); under && under->trackLeave_ && IsInside(under, window)) {
        if (Backend* backend = Backend::Current()) {
            PostLeave(*backend, under_);
        }
    }
    // Each tracker that points at window or at any of its descendants is cleared.
    for (Tracker* tracker : {&focus_, &capture_, &under_, &lastDownWindow_}) {
        if (IsInside(tracker->Get(), window)) {
            *tracker = Tracker();
        }
    }
}

// Points outside the client area or outside the region hit nothing. At each level children are
// tested from the last added one down, because later children are drawn on top. Each step moves p
// into the child's coordinates: (15, 25) over a child at (10, 20) becomes (5, 5). Disabled windows
// are still hit; Dispatch then drops their input.
Window* TopLevelWindow::HitTest(Point p) {
    if (!ClientRect().Contains(p) || (region_ && !region_->Contains(p))) {
        return nullptr;
    }
    Window* hit = this;
    for (bool descended = true; descended;) {
        descended = false;
        const auto& children = hit->Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            Window& child = **it;
            if (child.IsVisible() && child.GetRect().Contains(p)) {
                p = {p.x - child.GetRect().left, p.y - child.GetRect().top};
                hit = &child;
                descended = true;
                break;
            }
        }
    }
    return hit;
}

void TopLevelWindow::UpdateUnderPointer(Window* under, const Event& event) {
    Window* old = under_.Get();
    if (old != under) {
        under_ = under ? under->Track() : Tracker();
        if (old) {
            if (old->toolTip_) {
                old->toolTip_->ToolLeft();
            }
            if (old->trackLeave_) {
                old->trackLeave_ = old->trackHover_ = false;
                old->KillTimer(kHoverTimerId);
                old->Dispatch(Event::Of(EventKind::MouseLeave));
            }
        }
    }
    UpdateCursor();
    // The check against under_ skips the tooltip when a leave handler has destroyed or replaced
    // the window. The tooltip gets the point in that window's own coordinates.
    if (under && under_.Get() == under && under->toolTip_ && event.IsMouse()) {
        Event local = event;
        local.point = under->ScreenToClient(ClientToScreen(event.point));
        under->toolTip_->ToolMouse(local);
    }
}

// Positions are compared in screen coordinates. Without a backend the time is a default UiTime.
bool TopLevelWindow::IsDoubleClick(const Event& event, const Window* target) {
    Backend* backend = Backend::Current();
    const UiTime now = backend ? backend->Now() : UiTime{};
    const Point screen = target->ClientToScreen(event.point);
    const bool dbl = lastDownWindow_.Get() == target && lastDownButton_ == event.button &&
                     now - lastDownTime_ <= Backend::kDoubleClickTime &&
                     std::abs(screen.x - lastDownPoint_.x) <= Backend::kDoubleClickDistance &&
                     std::abs(screen.y - lastDownPoint_.y) <= Backend::kDoubleClickDistance;
    if (dbl) {
        lastDownWindow_ = Tracker(); // a third press starts over
    } else {
        lastDownWindow_ = target->Track();
        lastDownButton_ = event.button;
        lastDownTime_ = now;
        lastDownPoint_ = screen;
    }
    return dbl;
}

// During a manual drag, every event only moves the window. For example, with rect_.left at 100, a
// move of the pointer from screen x 300 to 305 puts left at 105. lastPointer_ is recomputed
// because the window has moved under the pointer.
void TopLevelWindow::HandleMouse(Event event) {
    lastPointer_ = event.point;
    if (dragging_) {
        const Point screen = ClientToScreen(event.point);
        if (screen != dragLastScreen_) {
            Move(Rect::FromXYWH(rect_.left + screen.x - dragLastScreen_.x, rect_.top + screen.y - dragLastScreen_.y,
                                rect_.Width(), rect_.Height()));
            dragLastScreen_ = screen;
            lastPointer_ = ScreenToClient(screen);
        }
        if (event.kind == EventKind::MouseUp && event.button == MouseButton::Left) {
            dragging_ = false;
            if (native_) {
                native_->GrabPointer(false);
            }
        }
        return;
    }
    const Tracker self = Track();
    Window* under = HitTest(event.point);
    UpdateUnderPointer(under, event);
    // Leave handlers run inside UpdateUnderPointer and may destroy this window.
    if (!self.Alive()) {
        return;
    }
    // The point arrives in top-level client coordinates and is moved into the target's
    // coordinates.
    Window* target = capture_.Get() ? capture_.Get() : under_.Get();
    if (!target) {
        return;
    }
    event.point = target->ScreenToClient(ClientToScreen(event.point));
    if (event.kind == EventKind::MouseDown && IsDoubleClick(event, target)) {
        event.kind = EventKind::DoubleClick;
    }
    target->Dispatch(event);
}

void TopLevelWindow::UpdateCursor() {
    const Window* under = under_.Get();
    const PointerShape shape = under ? under->Cursor() : PointerShape::Arrow;
    if (shape != cursor_ && native_) {
        cursor_ = shape;
        native_->SetCursor(shape);
    }
}

void TopLevelWindow::HandlePointerLeft() {
    if (!dragging_) {
        UpdateUnderPointer(nullptr, Event::Of(EventKind::MouseLeave));
    }
}

// Dispatch already passes keys up through the parents. Only a KeyDown that nothing took, in an
// enabled top level, reaches the dialog keys. Ctrl+Tab is left alone.
void TopLevelWindow::HandleKey(Event event) {
    Window* target = focus_.Get() ? focus_.Get() : this;
    const Tracker self = Track();
    const bool taken = target->Dispatch(event) != 0;
    if (taken || !self.Alive() || event.kind != EventKind::KeyDown || !IsEnabledInTree()) {
        return;
    }
    if (event.key == Key::Escape) {
        OnCancel();
    } else if (event.key == Key::Enter) {
        OnOk();
    } else if (event.key == Key::Tab && !(event.modifiers & kControl)) {
        // The first Tab turns focus marks on and repaints the focused window so its mark appears.
        if (!showFocusMarks_) {
            showFocusMarks_ = true;
            if (Window* focus = focus_.Get()) {
                focus->Invalidate();
            }
        }
        FocusNextTabStop(event.modifiers & kShift);
    }
}

// Tree order, depth first. A hidden or disabled window leaves out its whole subtree, tab stops
// included.
void TopLevelWindow::CollectTabStops(Window& window, std::vector<Window*>& stops) {
    for (const auto& child : window.children_) {
        if (child->visible_ && child->enabled_) {
            if (child->tabStop_) {
                stops.push_back(child.get());
            }
            CollectTabStops(*child, stops);
        }
    }
}

bool TopLevelWindow::FocusNextTabStop(bool backward) {
    std::vector<Window*> stops;
    CollectTabStops(*this, stops);
    Window* focus = focus_.Get();
    if (stops.empty() || (stops.size() == 1 && stops.front() == focus)) {
        return false;
    }
    const auto at = std::find(stops.begin(), stops.end(), focus);
    size_t next = 0;
    if (at == stops.end()) {
        next = backward ? stops.size() - 1 : 0;
    } else {
        const size_t i = size_t(at - stops.begin());
        // With 3 stops and the focus at index 2, forward gives (2+1)%3 = 0 and backward gives 1.
        // When the focus is not one of the stops, forward starts at the first stop and backward at
        // the last.
        next = backward ? (i + stops.size() - 1) % stops.size() : (i + 1) % stops.size();
    }
    stops[next]->SetFocus();
    return true;
}

void TopLevelWindow::FocusLeaving(const Window& window) {
    Window* focus = focus_.Get();
    if (!focus || !IsInside(focus, window)) {
        return;
    }
    std::vector<Window*> stops;
    CollectTabStops(*this, stops);
    // Cycle from the first stop after the leaving window's last one.
    size_t start = 0;
    for (size_t i = 0; i < stops.size(); ++i) {
        if (IsInside(stops[i], window)) {
            start = i + 1;
        }
    }
    for (size_t k = 0; k < stops.size(); ++k) {
        Window* stop = stops[(start + k) % stops.size()];
        if (!IsInside(stop, window)) {
            SetFocusTo(stop);
            return;
        }
    }
    SetFocusTo(nullptr);
}

void TopLevelWindow::HandleCloseRequest() {
    // A disabled top level ignores the close request.
    if (IsEnabledInTree()) {
        OnCancel();
    }
}

void TopLevelWindow::HandleExpose(const Rect& area) {
    // Pending changes go first; the exposed part is sent whole, as what was sent
    // before the window was shown may be lost.
    PaintPending();
    if (native_ && visible_) {
        native_->Present(Frame(), area);
    }
}

void TopLevelWindow::HandleConfigure(const Rect& screenRect) {
    const bool resized = screenRect.Width() != rect_.Width() || screenRect.Height() != rect_.Height();
    // While we move the window ourselves, notices of places it has already left
    // arrive late; our own position is the true one.
    rect_ = dragging_ ? Rect::FromXYWH(rect_.left, rect_.top, screenRect.Width(), screenRect.Height()) : screenRect;
    if (resized) {
        Invalidate();
        OnSize(GetSize());
    }
}

// The native window gained or lost focus: the focused child is told, and focus_ itself stays
// unchanged.
void TopLevelWindow::HandleFocus(bool gained) {
    if (Window* focus = focus_.Get()) {
        focus->Dispatch(Event::Of(gained ? EventKind::FocusGained : EventKind::FocusLost));
    }
}

} // namespace platform
