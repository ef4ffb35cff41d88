/*
 * Connects the storage interface to the running system. Connection lists come from the gvfs folder
 * and the mountinfo file named by StorageRoots, commands go to the shared launcher, and window
 * calls go to an X display connection that is opened lazily and then kept for the object's
 * lifetime.
 */
#include "platform/storage/SystemStoragePlatform.h"

#include <cstdlib>
#include <unistd.h>

#include "platform/storage/CifsMounts.h"
#include "platform/storage/GvfsMounts.h"
#include "platform/storage/x11/DesktopWindows.h"
#include "platform/shell/Launcher.h"

namespace platform {

StorageRoots StorageRoots::System() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An unset or empty XDG_RUNTIME_DIR falls back to the per-user runtime folder; for uid 1000
    // that gives "/run/user/1000/gvfs".
    std::string runtimeDir = runtime && *runtime ? runtime : "/run/user/" + std::to_string(getuid());
    return {runtimeDir + "/gvfs", "/proc/self/mountinfo"};
}

SystemStoragePlatform::SystemStoragePlatform(StorageRoots roots) : roots_(std::move(roots)) {}

SystemStoragePlatform::~SystemStoragePlatform() = default;

SystemStoragePlatform& SystemStoragePlatform::Instance() {
    // A function-local static is built once, on the first call, and the language makes that
    // construction thread-safe.
    static SystemStoragePlatform platform;
    return platform;
}

std::vector<DesktopWindow> SystemStoragePlatform::TopLevelWindows() {
    const x11::DesktopWindows* windows = Windows();
    // Without a display there are no windows to report, so the result is empty rather than an
    // error.
    return windows ? windows->TopLevelWindows() : std::vector<DesktopWindow>{};
}

void SystemStoragePlatform::CloseWindow(uint64_t id) {
    if (const x11::DesktopWindows* windows = Windows()) {
        windows->CloseWindow(id);
    }
}

std::vector<NetworkConnection> SystemStoragePlatform::Connections() { return ReadGvfsConnections(roots_.gvfsRoot); }

std::vector<NetworkConnection> SystemStoragePlatform::MappedDrives() { return ReadCifsMounts(roots_.mountInfoPath); }

CommandResult SystemStoragePlatform::RunCommand(const std::vector<std::string>& argv, std::chrono::milliseconds limit) {
    return platform::RunCommand(argv, limit);
}

const x11::DesktopWindows* SystemStoragePlatform::Windows() {
    // While no display can be opened windows_ stays null, so every later call tries to open one
    // again.
    if (!windows_) {
        windows_ = x11::DesktopWindows::Open();
    }
    return windows_.get();
}

} // namespace platform
