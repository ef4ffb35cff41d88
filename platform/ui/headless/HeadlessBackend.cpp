/*
 * Gives tests a backend with no display. Each native window writes what it is told into the
 * backend's states_ map, keyed by its top-level window, and StateOf reads that state back. Time is
 * the virtual clock now_, and only RunUntil and Advance move it, firing one timer at a time and
 * settling after each. Every injected input goes straight to the window's handler and then calls
 * Settle, which runs posted tasks, paints, and repeats while idle tasks keep running. Snapshot
 * settles, paints what is pending, composes the window into a new Surface and, for a shaped top
 * level, cuts the result to its region.
 */
#include "platform/ui/headless/HeadlessBackend.h"

#include "platform/gfx/Surface.h"
#include "platform/ui/Compose.h"
#include "platform/ui/TopLevelWindow.h"

namespace platform::headless {

class HeadlessNativeWindow : public NativeWindow {
public:
    // The constructor inserts an empty state and the destructor erases it, so StateOf falls back
    // to its static default once the native window is gone.
    HeadlessNativeWindow(HeadlessBackend& backend, const TopLevelWindow& owner) : backend_(backend), owner_(owner) {
        backend_.states_[&owner_] = {};
    }
    ~HeadlessNativeWindow() override { backend_.states_.erase(&owner_); }

    void SetBounds(const Rect& screenRect) override { State().bounds = screenRect; }
    void SetVisible(bool visible) override { State().visible = visible; }
    void SetTitle(const std::string& utf8) override { State().title = utf8; }
    void SetShape(const Region* region) override { State().shaped = region != nullptr; }
    void Present(const Surface&, const Rect& area) override {
        ++State().presents;
        State().lastPresented = area;
    }
    // No window manager runs here: the window moves itself under a grab.
    bool StartMoveDrag(Point) override { return false; }
    void GrabPointer(bool grab) override { State().pointerGrabbed = grab; }
    void Raise() override { ++State().raises; }
    void SetCursor(PointerShape shape) override { State().cursor = shape; }
    void SetIcon(std::span<const uint32_t> images) override {
        std::vector<Size>& sizes = State().iconSizes;
        sizes.clear();
        // The images are packed as width, height, then width*height pixels per icon, and only the
        // sizes are kept. For example, {16,16, 256 pixels, 32,32, 1024 pixels} moves at from 0 to
        // 258 to 1284 and records 16x16 and 32x32. The loop stops when fewer than two words
        // remain.
        for (size_t at = 0; at + 2 <= images.size();) {
            const Size size{int32_t(images[at]), int32_t(images[at + 1])};
            sizes.push_back(size);
            at += 2 + size_t(size.width) * size_t(size.height);
        }
    }

private:
    // operator[] inserts a default state if none exists, so a setter never fails for lack of an
    // entry.
    NativeState& State() { return backend_.states_[&owner_]; }

    HeadlessBackend& backend_;
    const TopLevelWindow& owner_;
};

HeadlessBackend& HeadlessBackend::Install() {
    auto backend = std::make_unique<HeadlessBackend>();
    HeadlessBackend& ref = *backend;
    Backend::Install(std::move(backend));
    return ref;
}

HeadlessBackend::~HeadlessBackend() { ReleaseNativeWindows(); }

std::unique_ptr<NativeWindow> HeadlessBackend::CreateNativeWindow(TopLevelWindow& owner, WindowKind) {
    return std::make_unique<HeadlessNativeWindow>(*this, owner);
}

void HeadlessBackend::Settle() {
    // Wake-ups of other threads are taken as they are, without waiting: tests
    // make their changes first and settle afterwards.
    PollWatched(0, -1);
    // The inner loop drains tasks that were posted by other tasks before painting once. Idle tasks
    // run afterwards, and if any ran, the cycle repeats because they may have posted work or
    // invalidated windows.
    do {
        while (RunPostedTasks()) {
        }
        PaintAll();
    } while (RunIdleTasks());
}

bool HeadlessBackend::RunUntil(const std::function<bool()>& done) {
    for (;;) {
        Settle();
        if (done()) {
            return true;
        }
        // Pending posted tasks go back through Settle before the clock may move, so work that is
        // already due never waits behind a timer.
        if (HasPostedTasks()) {
            continue;
        }
        const std::optional<UiTime> next = Timers().NextDeadline();
        if (!next) {
            return false; // nothing left that could end the run
        }
        // max keeps the clock from running backwards when a deadline is already overdue. Only one
        // timer fires per pass, so done() is checked after each one.
        now_ = std::max(now_, *next);
        Timers().FireOne(now_);
    }
}

bool HeadlessBackend::SendToWindowTitled(const std::string& title, uint32_t message, intptr_t wParam, intptr_t lParam) {
    for (TopLevelWindow* window : TopLevels()) {
        // The message goes to the first top level whose text matches, and the call settles before
        // returning.
        if (window->Text() == title) {
            window->SendMessage(message, wParam, lParam);
            Settle();
            return true;
        }
    }
    return false;
}

void HeadlessBackend::Advance(std::chrono::milliseconds duration) {
    // end is fixed before any timer runs. A timer that a handler schedules inside the span still
    // fires, in deadline order. For example, with now_ at 0, a duration of 100 and a 50 ms timer
    // due at 40 that re-arms itself, it fires at 40 and at 90, and the clock ends at 100.
    const UiTime end = now_ + duration;
    Settle();
    for (std::optional<UiTime> next; (next = Timers().NextDeadline()) && *next <= end;) {
        now_ = std::max(now_, *next);
        Timers().FireOne(now_);
        Settle();
    }
    now_ = end;
}

void HeadlessBackend::Flush() { Settle(); }

void HeadlessBackend::MouseMove(TopLevelWindow& window, Point point, Modifiers modifiers) {
    window.HandleMouse(Event::Mouse(EventKind::MouseMove, point, MouseButton::NoButton, modifiers));
    Settle();
}

void HeadlessBackend::MouseDown(TopLevelWindow& window, Point point, MouseButton button, Modifiers modifiers) {
    window.HandleMouse(Event::Mouse(EventKind::MouseDown, point, button, modifiers));
    Settle();
}

void HeadlessBackend::MouseUp(TopLevelWindow& window, Point point, MouseButton button, Modifiers modifiers) {
    window.HandleMouse(Event::Mouse(EventKind::MouseUp, point, button, modifiers));
    Settle();
}

void HeadlessBackend::Click(TopLevelWindow& window, Point point, MouseButton button, Modifiers modifiers) {
    // A handler may destroy the window, for example on the move. Track lets the later steps be
    // skipped once it is gone.
    const auto self = window.Track();
    MouseMove(window, point, modifiers);
    if (self.Alive()) {
        MouseDown(window, point, button, modifiers);
    }
    if (self.Alive()) {
        MouseUp(window, point, button, modifiers);
    }
}

void HeadlessBackend::Wheel(TopLevelWindow& window, Point point, int32_t delta, Modifiers modifiers) {
    Event event = Event::Mouse(EventKind::MouseWheel, point, MouseButton::NoButton, modifiers);
    event.wheelDelta = delta;
    window.HandleMouse(event);
    Settle();
}

void HeadlessBackend::PointerLeaves(TopLevelWindow& window) {
    window.HandlePointerLeft();
    Settle();
}

void HeadlessBackend::KeyPress(TopLevelWindow& window, Key key, Modifiers modifiers, char32_t character) {
    // The key-up is only sent if the key-down left the window alive. Settle runs either way.
    const auto self = window.Track();
    window.HandleKey(Event::Keyboard(EventKind::KeyDown, key, modifiers, character));
    if (self.Alive()) {
        window.HandleKey(Event::Keyboard(EventKind::KeyUp, key, modifiers, character));
    }
    Settle();
}

void HeadlessBackend::CloseRequest(TopLevelWindow& window) {
    window.HandleCloseRequest();
    Settle();
}

Surface HeadlessBackend::Snapshot(const Window& window) {
    // Settling first, then painting the root's pending updates, makes the composition reflect
    // every change made so far. A window without a root is composed at scale 1.0.
    Settle();
    if (const TopLevelWindow* root = const_cast<Window&>(window).Root()) {
        const_cast<TopLevelWindow*>(root)->PaintPending();
    }
    const TopLevelWindow* root = const_cast<Window&>(window).Root();
    Surface shot;
    shot.Resize(window.GetSize(), root ? root->Scale() : 1.0);
    ComposeWindow(window, shot, {0, 0}, shot.ToPixels(window.ClientRect()));
    // Only a window without a parent is treated as a top level with a region. Each rectangle of
    // the region is copied at its own pixel position into a fresh surface of the same size and
    // scale.
    if (window.Parent() == nullptr) {
        if (const Region* region = static_cast<const TopLevelWindow&>(window).GetRegion()) {
            Surface cut;
            cut.Resize(window.GetSize(), shot.Scale());
            for (const Rect& r : region->ToRects()) {
                const Rect pixels = shot.ToPixels(r);
                cut.CopyFrom(shot, pixels, {pixels.left, pixels.top});
            }
            return cut;
        }
    }
    return shot;
}

bool HeadlessBackend::SavePng(const Window& window, const std::string& path) { return Snapshot(window).WritePng(path); }

// A window that has no native window yet, or no longer has one, reads as the default state instead
// of failing.
const NativeState& HeadlessBackend::StateOf(const TopLevelWindow& window) const {
    static const NativeState none;
    auto it = states_.find(&window);
    return it == states_.end() ? none : it->second;
}

} // namespace platform::headless
