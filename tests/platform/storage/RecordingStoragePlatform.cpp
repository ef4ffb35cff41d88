#include "tests/platform/storage/RecordingStoragePlatform.h"

#include <algorithm>
#include <thread>

namespace platform {

void RecordingStoragePlatform::CloseWindow(uint64_t id) { Record({"close", std::to_string(id)}); }

CommandResult RecordingStoragePlatform::RunCommand(const std::vector<std::string>& argv,
                                                   std::chrono::milliseconds limit) {
    Step step{"run"};
    step.insert(step.end(), argv.begin(), argv.end());
    Record(std::move(step));
    // With an empty argv, the step is just {"run"} and the empty program name is looked up.
    const std::string program = argv.empty() ? std::string() : argv.front();
    if (auto delay = slow.find(program); delay != slow.end()) {
        // The call sleeps for the shorter of the delay and the limit. For example, a 5 s delay
        // with a 2 s limit sleeps 2 s and returns the fixed result. A delay equal to the limit
        // sleeps it fully and then falls through to results.
        std::this_thread::sleep_for(std::min(delay->second, limit));
        if (delay->second > limit) {
            return {true, false, -1, {}};
        }
    }
    auto found = results.find(program);
    return found == results.end() ? CommandResult{true, true, 0, {}} : found->second;
}

std::vector<RecordingStoragePlatform::Step> RecordingStoragePlatform::Steps() const {
    std::lock_guard lock(mutex_);
    return steps_;
}

void RecordingStoragePlatform::Record(Step step) {
    std::lock_guard lock(mutex_);
    steps_.push_back(std::move(step));
}

} // namespace platform
