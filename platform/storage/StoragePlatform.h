#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/shell/Launcher.h"

namespace platform {

// A top-level window of the desktop, as a window manager sees it.
struct DesktopWindow {
    uint64_t id = 0;
    std::string instance;  // first part of WM_CLASS
    std::string className; // second part of WM_CLASS
    std::string title;     // UTF-8
    friend bool operator==(const DesktopWindow&, const DesktopWindow&) = default;
};

// A connection to a file server. Connections the desktop made on the user's
// behalf have only a remote name; mounts into the file system also have a local
// name, the mount point.
struct NetworkConnection {
    std::string server{};     // host part of the remote name, as written there
    std::string remoteName{}; // smb://server/share for desktop mounts, //server/share for kernel mounts
    std::string localName{};  // mount point of a kernel mount, empty otherwise
    friend bool operator==(const NetworkConnection&, const NetworkConnection&) = default;
};

// What opening a device's network storage needs of the desktop. One thread at a
// time uses it: the one that runs My Storage.
class StoragePlatform {
public:
    virtual ~StoragePlatform() = default;

    virtual std::vector<DesktopWindow> TopLevelWindows() = 0;
    // Asks the window manager to close the window; does not wait for it.
    virtual void CloseWindow(uint64_t id) = 0;
    // SMB connections of the desktop's virtual file system.
    virtual std::vector<NetworkConnection> Connections() = 0;
    // Kernel SMB/CIFS mounts.
    virtual std::vector<NetworkConnection> MappedDrives() = 0;
    // Runs a command without a window and waits for its end, at most limit.
    virtual CommandResult RunCommand(const std::vector<std::string>& argv, std::chrono::milliseconds limit) = 0;
};

} // namespace platform
