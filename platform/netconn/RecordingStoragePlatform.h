#pragma once

#include <mutex>

#include "platform/netconn/StoragePlatform.h"

namespace platform {

// A desktop made of the windows and connections a test puts in. Every call that
// would change something is recorded as one step: {"close", ID}, {"run", ARGV...}
// or {"open", PATH}. Thread-safe, since the opening runs on a thread of its own.
class RecordingStoragePlatform : public StoragePlatform {
public:
    using Step = std::vector<std::string>;

    std::vector<DesktopWindow> windows;
    std::vector<NetworkConnection> connections;
    std::vector<NetworkConnection> mappedDrives;

    std::vector<DesktopWindow> TopLevelWindows() override { return windows; }
    void CloseWindow(uint64_t id) override;
    std::vector<NetworkConnection> Connections() override { return connections; }
    std::vector<NetworkConnection> MappedDrives() override { return mappedDrives; }
    void RunHiddenCommand(const std::vector<std::string>& argv) override;
    void OpenServerPath(const std::string& path) override;

    std::vector<Step> Steps() const;

private:
    void Record(Step step);

    mutable std::mutex mutex_;
    std::vector<Step> steps_;
};

} // namespace platform
