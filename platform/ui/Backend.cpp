#include "platform/ui/Backend.h"

#include "platform/gfx/Image.h"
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
