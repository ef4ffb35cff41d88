#pragma once

#include "platform/base/Geometry.h"
#include "platform/ui/Events.h"
#include "platform/ui/TimerQueue.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <poll.h>

namespace platform {

class Region;
class Surface;
class TopLevelWindow;

enum class WindowKind : uint8_t {
    Normal,     // decorated by the window manager
    Borderless, // no decorations, still a task-bar window
    Popup,      // tooltips: not managed, never takes the focus
};

// The first of monitors that contains point; screen when none does (no monitors
// known, or the point in a gap between them).
Rect MonitorHolding(const std::vector<Rect>& monitors, Point point, const Rect& screen);

// What a backend does for one top-level window.
class NativeWindow {
public:
    virtual ~NativeWindow() = default;
    virtual void SetBounds(const Rect& screenRect) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetTitle(const std::string& utf8) = 0;
    // Null restores the rectangular shape.
    virtual void SetShape(const Region* region) = 0;
    // Puts area of the composed frame on screen.
    virtual void Present(const Surface& frame, const Rect& area) = 0;
    // Memory the window system reads a frame of pixels' size from, for the caller to
    // compose into instead of a frame of its own, ready to be drawn on (no earlier put
    // is still being read); null when there is none. fresh: the memory is new and
    // holds no earlier frame.
    virtual Surface* SharedFrame(Size /*pixels*/, bool& /*fresh*/) { return nullptr; }
    // Lets the window manager move the window with the pointer; false when no window
    // manager will, and the caller moves it itself under a pointer grab.
    virtual bool StartMoveDrag(Point screenPoint) = 0;
    virtual void GrabPointer(bool grab) = 0;
    // To the top of the stacking order without taking the focus.
    virtual void Raise() = 0;
    virtual void SetCursor(PointerShape shape) = 0;
    // The images the desktop shows for the window (task bar, window switcher): for
    // each its width, its height, then its unpremultiplied 0xAARRGGBB pixels row by row.
    virtual void SetIcon(std::span<const uint32_t> images) = 0;
};

// The seam between the window tree and a window system. Exactly one backend is
// current; it is chosen at start (see Backends.h).
class Backend {
public:
    virtual ~Backend();

    static Backend* Current();
    // Makes backend current (null removes it); returns the backend it replaced.
    static std::unique_ptr<Backend> Install(std::unique_ptr<Backend> backend);

    virtual std::unique_ptr<NativeWindow> CreateNativeWindow(TopLevelWindow& owner, WindowKind kind) = 0;
    virtual UiTime Now() const = 0;
    // In logical pixels.
    virtual Size ScreenSize() const = 0;
    // Device pixels per logical pixel on this screen, read once when the backend starts.
    double Scale() const { return scale_; }
    // The monitor that holds the pointer, in (logical) screen coordinates; the whole
    // screen where monitors are not known.
    virtual Rect MonitorAtPointer() const;
    // Runs the event loop until done() holds. False when it stopped because nothing
    // could ever make done() hold (the headless backend with no timer and no task).
    virtual bool RunUntil(const std::function<bool()>& done) = 0;
    // Delivers message to a top-level window titled title, possibly of another process.
    virtual bool SendToWindowTitled(const std::string& title, uint32_t message, intptr_t wParam, intptr_t lParam) = 0;

    // Runs task on the UI loop soon, after the current event.
    void Post(std::function<void()> task);
    // Runs task once the loop has nothing else to do: after the frame is on screen.
    void PostIdle(std::function<void()> task);

    // Another library's main loop, run inside this one: the loop waits on its
    // descriptors and timeout as well and lets it dispatch what is ready.
    class LoopSource {
    public:
        virtual ~LoopSource() = default;
        // Adds the descriptors to wait on; returns the longest wait in ms (-1: no limit).
        virtual int Prepare(std::vector<pollfd>& fds) = 0;
        // fds as Prepare left them, with what poll reported.
        virtual void Dispatch(std::vector<pollfd>& fds) = 0;
    };
    // Null removes it. Only waits that may block (not the headless backend's) run it.
    void SetLoopSource(LoopSource* source) { loopSource_ = source; }
    // Runs onReadable on the UI loop whenever fd is readable (another thread's
    // wake-up), until UnwatchFd. The handler must drain what made fd readable.
    void WatchFd(int fd, std::function<void()> onReadable);
    void UnwatchFd(int fd);
    TimerQueue& Timers() { return timers_; }

    // For TopLevelWindow.
    void AddTopLevel(TopLevelWindow& window);
    void RemoveTopLevel(TopLevelWindow& window);
    const std::vector<TopLevelWindow*>& TopLevels() const { return topLevels_; }

    // Two presses of a button closer than this in time and space make a double click.
    static constexpr std::chrono::milliseconds kDoubleClickTime{500};
    static constexpr int32_t kDoubleClickDistance = 4;

protected:
    // Also tells image loading which pictures to take.
    void SetScale(double scale);
    // One turn of work every loop does between waits: posted tasks, then paint.
    // True when a task ran.
    bool RunPostedTasks();
    bool RunIdleTasks();
    void PaintAll();
    // Every backend's destructor calls this first: windows that outlive their backend
    // lose their native windows while the backend can still destroy them.
    void ReleaseNativeWindows();
    bool HasPostedTasks() const { return !posted_.empty(); }
    // The loop of a backend over a window system's connection, for RunUntil: posted
    // tasks and paint, then due timers and the connection's events in turns, so a busy
    // queue cannot hold timers back nor timers starve the queue (each timer due now
    // fires once; rescheduled ones lie ahead), idle tasks, and a wait. False when
    // the connection is lost.
    bool RunEventLoop(const std::function<bool()>& done);
    // For RunEventLoop: sends what is buffered for the window system.
    virtual void FlushOutput() {}
    // For RunEventLoop: handles one event already received; false when none waits.
    virtual bool DispatchEvent() { return false; }
    // For RunEventLoop: waits for the next event, timer or watched descriptor and
    // reads what came; false when the connection is lost.
    virtual bool WaitForWork() { return false; }
    // How long a wait may last before the next timer falls due, for poll (-1: none due).
    int TimerWaitMs() const;
    // Waits up to timeoutMs (-1: no limit) until a watched descriptor or extraFd
    // (-1: none) is readable, and runs the handlers of the watched ones that are;
    // with a timeout other than 0 the loop source waits and dispatches too.
    // Returns poll's revents of extraFd.
    short PollWatched(int timeoutMs, int extraFd);

private:
    TimerQueue timers_;
    std::vector<std::function<void()>> posted_;
    std::vector<std::function<void()>> idle_;
    std::map<int, std::function<void()>> watched_;
    LoopSource* loopSource_ = nullptr;
    std::vector<TopLevelWindow*> topLevels_;
    double scale_ = 1;
};

} // namespace platform
