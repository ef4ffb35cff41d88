#pragma once

#include <memory>

#include "platform/storage/StoragePlatform.h"

namespace platform {

namespace x11 {
class DesktopWindows;
}

// Where the connections are listed; tests point these at files of their own.
struct StorageRoots {
    std::string gvfsRoot;      // $XDG_RUNTIME_DIR/gvfs, else /run/user/UID/gvfs
    std::string mountInfoPath; // /proc/self/mountinfo

    static StorageRoots System();
};

// The real desktop: X11 windows, the virtual file system's SMB connections,
// kernel SMB mounts and commands.
class SystemStoragePlatform : public StoragePlatform {
public:
    explicit SystemStoragePlatform(StorageRoots roots = StorageRoots::System());
    ~SystemStoragePlatform() override;

    // The process-wide instance, made on first use.
    static SystemStoragePlatform& Instance();

    std::vector<DesktopWindow> TopLevelWindows() override;
    void CloseWindow(uint64_t id) override;
    std::vector<NetworkConnection> Connections() override;
    std::vector<NetworkConnection> MappedDrives() override;
    CommandResult RunCommand(const std::vector<std::string>& argv, std::chrono::milliseconds limit) override;

private:
    // The display connection, opened on first need; null while there is no display.
    const x11::DesktopWindows* Windows();

    StorageRoots roots_;
    std::unique_ptr<x11::DesktopWindows> windows_;
};

} // namespace platform
