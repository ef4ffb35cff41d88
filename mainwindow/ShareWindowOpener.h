#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "mainwindow/StorageAccess.h"

namespace platform {
class StoragePlatform;
}

// Runs My Storage on a thread of its own, one run at a time, so the window keeps
// painting and answering while windows close, shares go and the server opens. A
// finished run makes WakeFd readable; the window's loop watches it and takes the
// outcome. The platform is used by the opener's thread only.
class ShareWindowOpener {
public:
    // Throws std::system_error when no wake-up descriptor can be had.
    explicit ShareWindowOpener(platform::StoragePlatform& platform);
    // Waits for the run in progress.
    ~ShareWindowOpener();
    ShareWindowOpener(const ShareWindowOpener&) = delete;
    ShareWindowOpener& operator=(const ShareWindowOpener&) = delete;

    // The process-wide opener on the system's desktop, made on first use.
    static ShareWindowOpener& Instance();

    // Starts My Storage for address, by name when it leads there
    // (OpenDeviceStorage). False, and nothing started, while a run is in
    // progress (a second click never doubles the openers) or for an address that
    // is not dotted IPv4.
    bool OpenDeviceStorageAsync(const std::string& address, const std::string& name = {});
    bool IsRunning() const;
    // Readable (eventfd) from the end of a run until TakeOutcome.
    int WakeFd() const { return wakeFd_; }
    std::optional<StorageOutcome> TakeOutcome();
    // Returns once the run in progress has ended.
    void Wait();

private:
    void OpenShareWindowThread(std::string address, std::string name);

    platform::StoragePlatform& platform_;
    const int wakeFd_;
    mutable std::mutex lock_;
    std::thread thread_;
    bool running_ = false;
    std::optional<StorageOutcome> outcome_;
};
