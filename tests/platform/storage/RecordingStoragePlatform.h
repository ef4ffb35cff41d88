#pragma once

#include <map>
#include <mutex>

#include "platform/storage/StoragePlatform.h"

namespace platform {

// A desktop made of the windows and connections a test puts in. Every call that
// would change something is recorded as one step: {"close", ID} or {"run", ARGV...}.
// A command's result is the one results holds for its program (argv[0]); others
// finish with status 0. Commands in slow take that long first. Thread-safe, since
// My Storage runs on a thread of its own.
class RecordingStoragePlatform : public StoragePlatform {
public:
    using Step = std::vector<std::string>;

    std::vector<DesktopWindow> windows;
    std::vector<NetworkConnection> connections;
    std::vector<NetworkConnection> mappedDrives;
    std::map<std::string, CommandResult> results;
    std::map<std::string, std::chrono::milliseconds> slow;

    std::vector<DesktopWindow> TopLevelWindows() override { return windows; }
    void CloseWindow(uint64_t id) override;
    std::vector<NetworkConnection> Connections() override { return connections; }
    std::vector<NetworkConnection> MappedDrives() override { return mappedDrives; }
    CommandResult RunCommand(const std::vector<std::string>& argv, std::chrono::milliseconds limit) override;

    std::vector<Step> Steps() const;

private:
    void Record(Step step);

    mutable std::mutex mutex_;
    std::vector<Step> steps_;
};

} // namespace platform
