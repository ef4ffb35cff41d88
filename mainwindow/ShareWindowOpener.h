#pragma once

#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
class StoragePlatform;
}

// Opens server paths in the file manager from short-lived threads of its own,
// so the window thread never waits for the desktop.
class ShareWindowOpener {
public:
    explicit ShareWindowOpener(platform::StoragePlatform& platform) : platform_(platform) {}
    // Waits for the openings still running; each takes only a process start.
    ~ShareWindowOpener();
    ShareWindowOpener(const ShareWindowOpener&) = delete;
    ShareWindowOpener& operator=(const ShareWindowOpener&) = delete;

    // The process-wide opener on the system's desktop, made on first use.
    static ShareWindowOpener& Instance();

    // Starts a thread that opens `serverPath`. Each thread gets the path it was
    // started for, so two quick runs for two devices open both devices.
    void OpenShareWindowAsync(const std::string& serverPath);
    // Returns once every opening started so far has ended.
    void Wait();

private:
    void OpenShareWindowThread(const std::string& serverPath);

    platform::StoragePlatform& platform_;
    std::mutex lock_;
    std::vector<std::future<void>> openings_;
};
