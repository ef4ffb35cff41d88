/*
 * Records each change request as a step under one mutex, so the thread doing the opening and the
 * test's thread can both reach the recorded steps.
 */
#include "platform/netconn/RecordingStoragePlatform.h"

namespace platform {

void RecordingStoragePlatform::CloseWindow(uint64_t id) {
    Record({"close", std::to_string(id)});
}

void RecordingStoragePlatform::RunHiddenCommand(const std::vector<std::string>& argv) {
    Step step{"run"};
    step.insert(step.end(), argv.begin(), argv.end());
    Record(std::move(step));
}

void RecordingStoragePlatform::OpenServerPath(const std::string& path) {
    Record({"open", path});
}

// Returns a copy taken under the lock, so the caller reads a fixed snapshot while recording goes
// on.
std::vector<RecordingStoragePlatform::Step> RecordingStoragePlatform::Steps() const {
    std::lock_guard lock(mutex_);
    return steps_;
}

void RecordingStoragePlatform::Record(Step step) {
    std::lock_guard lock(mutex_);
    steps_.push_back(std::move(step));
}

} // namespace platform
