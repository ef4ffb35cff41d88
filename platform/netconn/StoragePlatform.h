#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// What opening a device's network storage needs of the desktop. The window
// operations belong to the UI thread; OpenServerPath may be called from any thread.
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
    virtual void RunHiddenCommand(const std::vector<std::string>& argv) = 0;
    // Shows a server path such as smb://192.168.1.20/ in the file manager.
    virtual void OpenServerPath(const std::string& path) = 0;
};

} // namespace platform
