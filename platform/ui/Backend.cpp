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
    const auto found = std::find_if(monitors.begin(), monitors.end(), [point](const Rect& r) { return r.Contains(point); });
    return found == monitors.end() ? screen : *found;
}

Rect Backend::MonitorAtPointer() const {
    const Size screen = ScreenSize();
    return {0, 0, screen.width, screen.height};
}

std::unique_ptr<Backend> Backend::Install(std::unique_ptr<Backend> backend) {
    SetImageScale(backend ? backend->Scale() : 1);
    std::swap(CurrentSlot(), backend);
    return backend;
}

void Backend::SetScale(double scale) {
    scale_ = scale;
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
    if (fds.empty() || poll(fds.data(), fds.size(), timeoutMs) <= 0) {
        return 0; // nothing to wait for, the time ran out, or a signal came
    }
    for (const pollfd& ready : fds) {
        if (ready.fd == extraFd || !(ready.revents & POLLIN)) {
            continue;
        }
        // A handler may end another watch (or its own): look each one up anew.
        if (auto found = watched_.find(ready.fd); found != watched_.end()) {
            const std::function<void()> handler = found->second;
            handler();
        }
    }
    return extraFd >= 0 ? fds.front().revents : 0;
}

bool Backend::RunPostedTasks() {
    if (posted_.empty()) {
        return false;
    }
    std::vector<std::function<void()>> tasks;
    tasks.swap(posted_);
    for (auto& task : tasks) {
        task();
    }
    return true;
}

void Backend::PaintAll() {
    // Painting may close windows; walk by index over what is left.
    for (size_t i = 0; i < topLevels_.size(); ++i) {
        topLevels_[i]->PaintPending();
    }
}

void Backend::ReleaseNativeWindows() {
    for (TopLevelWindow* window : std::vector<TopLevelWindow*>(topLevels_)) {
        window->ReleaseNative();
    }
    topLevels_.clear();
}

void Backend::AddTopLevel(TopLevelWindow& window) {
    if (std::find(topLevels_.begin(), topLevels_.end(), &window) == topLevels_.end()) {
        topLevels_.push_back(&window);
    }
}

void Backend::RemoveTopLevel(TopLevelWindow& window) { std::erase(topLevels_, &window); }

} // namespace platform
