#include "platform/ui/Backend.h"

#include "platform/ui/TopLevelWindow.h"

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

std::unique_ptr<Backend> Backend::Install(std::unique_ptr<Backend> backend) {
    std::swap(CurrentSlot(), backend);
    return backend;
}

void Backend::Post(std::function<void()> task) { posted_.push_back(std::move(task)); }

void Backend::PostIdle(std::function<void()> task) { idle_.push_back(std::move(task)); }

namespace {

// Runs what is queued now; tasks queued meanwhile wait for the next turn.
bool RunQueued(std::vector<std::function<void()>>& queue) {
    if (queue.empty()) {
        return false;
    }
    std::vector<std::function<void()>> tasks;
    tasks.swap(queue);
    for (auto& task : tasks) {
        task();
    }
    return true;
}

} // namespace

bool Backend::RunIdleTasks() { return RunQueued(idle_); }

bool Backend::RunPostedTasks() { return RunQueued(posted_); }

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
