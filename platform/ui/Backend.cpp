/*
 * Runs the UI event loop shared by every backend. One process-wide slot holds the current backend,
 * and installing a new one updates the image scale. Each turn of RunEventLoop runs posted tasks
 * until none are left, paints and flushes. It then alternates between due timers and native
 * events, runs idle tasks only when nothing else is pending, and finally blocks in WaitForWork.
 * PollWatched merges the watched descriptors, an extra descriptor and an optional loop source into
 * one poll.
 */
#include "platform/ui/Backend.h"

#include "platform/gfx/Image.h"
#include "platform/ui/TopLevelWindow.h"

#include <poll.h>

#include <algorithm>

namespace platform {

namespace {
std::unique_ptr<Backend>& CurrentSlot() {
    static std::unique_ptr<Backend> current;
    return current;
}
} // namespace

Backend::~Backend() = default;

Backend* Backend::Current() { return CurrentSlot().get(); }

Rect MonitorHolding(const std::vector<Rect>& monitors, Point point, const Rect& screen) {
    const auto found =
        std::find_if(monitors.begin(), monitors.end(), [point](const Rect& r) { return r.Contains(point); });
    // A point on no monitor falls back to the whole screen.
    return found == monitors.end() ? screen : *found;
}

Rect Backend::MonitorAtPointer() const {
    const Size screen = ScreenSize();
    return {0, 0, screen.width, screen.height};
}

std::unique_ptr<Backend> Backend::Install(std::unique_ptr<Backend> backend) {
    // The scale is set before the swap; installing null resets it to 1. The previous backend is
    // returned to the caller.
    SetImageScale(backend ? backend->Scale() : 1);
    std::swap(CurrentSlot(), backend);
    return backend;
}

void Backend::SetScale(double scale) {
    scale_ = scale;
    // Only the installed backend drives the image scale; other instances just store the value.
    if (Current() == this) {
        SetImageScale(scale);
    }
}

void Backend::Post(std::function<void()> task) { posted_.push_back(std::move(task)); }

void Backend::WatchFd(int fd, std::function<void()> onReadable) { watched_[fd] = std::move(onReadable); }

void Backend::UnwatchFd(int fd) { watched_.erase(fd); }

short Backend::PollWatched(int timeoutMs, int extraFd) {
    std::vector<pollfd> fds;
    fds.reserve(watched_.size() + 1);
    if (extraFd >= 0) {
        fds.push_back({extraFd, POLLIN, 0});
    }
    for (const auto& [fd, handler] : watched_) {
        fds.push_back({fd, POLLIN, 0});
    }
    const size_t own = fds.size();
    if (loopSource_) {
        const int limit = loopSource_->Prepare(fds);
        // A source limit lowers the wait: a timeout of -1 with limit 50 waits 50 ms, 100 with 200
        // waits 100 ms, and a limit of -1 changes nothing.
        if (limit >= 0 && (timeoutMs < 0 || limit < timeoutMs)) {
            timeoutMs = limit;
        }
    }
    // Nothing to wait for, the time ran out, or a signal came: ready stays 0 or less.
    const int ready = fds.empty() ? 0 : poll(fds.data(), fds.size(), timeoutMs);
    // The extra descriptor is always pushed first, so its events sit at the front.
    const short extra = ready > 0 && extraFd >= 0 ? fds.front().revents : 0;
    for (size_t i = 0; ready > 0 && i < own; ++i) {
        const pollfd& polled = fds[i];
        if (polled.fd == extraFd || !(polled.revents & POLLIN)) {
            continue;
        }
        // A handler may end another watch (or its own): look each one up anew.
        if (auto found = watched_.find(polled.fd); found != watched_.end()) {
            // The handler is copied, so it stays alive even when it erases its own watch while
            // running.
            const std::function<void()> handler = found->second;
            handler();
        }
    }
    if (loopSource_) {
        // Dispatch runs even when poll timed out, so the loop source can act on its own deadlines.
        loopSource_->Dispatch(fds);
    }
    return extra;
}

void Backend::PostIdle(std::function<void()> task) { idle_.push_back(std::move(task)); }

namespace {

// Runs what is queued now; tasks queued meanwhile wait for the next turn.
bool RunQueued(std::vector<std::function<void()>>& queue) {
    if (queue.empty()) {
        return false;
    }
    std::vector<std::function<void()>> tasks;
    // Swapping first lets tasks queue new work without invalidating the loop.
    tasks.swap(queue);
    for (auto& task : tasks) {
        task();
    }
    return true;
}

} // namespace

bool Backend::RunIdleTasks() { return RunQueued(idle_); }

bool Backend::RunPostedTasks() { return RunQueued(posted_); }

bool Backend::RunEventLoop(const std::function<bool()>& done) {
    bool timersFirst = true;
    for (;;) {
        while (RunPostedTasks()) {
        }
        PaintAll();
        FlushOutput();
        if (done()) {
            return true;
        }
        if (timersFirst) {
            const UiTime now = Now();
            bool fired = false;
            while (Timers().FireOne(now)) {
                fired = true;
            }
            if (fired) {
                // After a turn that fired timers, the next turn skips them and dispatches an event
                // first, so a steady run of due timers cannot starve input.
                timersFirst = false;
                continue;
            }
        }
        timersFirst = true;
        if (DispatchEvent()) {
            continue;
        }
        // Idle tasks run only when no events are waiting and no posted tasks are queued.
        if (HasPostedTasks() || RunIdleTasks()) {
            continue;
        }
        if (!WaitForWork()) {
            return false;
        }
    }
}

int Backend::TimerWaitMs() const {
    const std::optional<UiTime> next = timers_.NextDeadline();
    if (!next) {
        return -1;
    }
    // Rounding up keeps the wake from coming early: 1.2 ms gives 2, a past deadline gives 0, and
    // five minutes is capped at 60000.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - Now());
    return int(std::clamp<long long>(wait.count(), 0, 60'000));
}

void Backend::PaintAll() {
    // Painting may close windows; walk by index over what is left.
    for (size_t i = 0; i < topLevels_.size(); ++i) {
        topLevels_[i]->PaintPending();
    }
}

void Backend::ReleaseNativeWindows() {
    // A copy is walked, so changes to topLevels_ during ReleaseNative cannot disturb the loop.
    for (TopLevelWindow* window : std::vector<TopLevelWindow*>(topLevels_)) {
        window->ReleaseNative();
    }
    topLevels_.clear();
}

void Backend::AddTopLevel(TopLevelWindow& window) {
    // Adding the same window twice leaves a single entry.
    if (std::find(topLevels_.begin(), topLevels_.end(), &window) == topLevels_.end()) {
        topLevels_.push_back(&window);
    }
}

void Backend::RemoveTopLevel(TopLevelWindow& window) { std::erase(topLevels_, &window); }

} // namespace platform
