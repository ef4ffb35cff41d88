#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "discovery/Ipv4Address.h"
#include "platform/storage/StoragePlatform.h"

// A mapped drive here is a kernel mount of a share: its local name is the mount point.
using MappedDrive = platform::NetworkConnection;

// How long My Storage waits for each command: a disconnect that takes longer is
// logged and left to finish on its own; an opener that is still running after its
// wait is taken to be showing the share.
inline constexpr std::chrono::milliseconds kDisconnectWait{5000};
inline constexpr std::chrono::milliseconds kOpenerWait{3000};
// How long a device's name may take to resolve before its address is used.
inline constexpr std::chrono::milliseconds kNameLookupWait{1000};

// What one My Storage run did, for the window to tell the user.
struct StorageOutcome {
    std::string address;
    // What was opened as smb://SERVER/: the device's name or its address.
    std::string server;
    // Shares that refused to go ("SHARE (reason)"); the server is then not opened.
    std::vector<std::string> refusedDisconnects;
    // The server path was handed to a program that took it.
    bool opened = false;
};

// The file manager's path of a device's server: smb://SERVER/.
std::string ServerPath(std::string_view server);

// True when name's first IPv4 address is address, found within limit. A
// lookup that takes longer goes on alone and is ignored.
bool HostResolvesTo(std::string_view name, std::string_view address, std::chrono::milliseconds limit);

// True when `text` names the device at `address` as a whole: 192.168.1.2 is not
// shown by a title with 192.168.1.20 or 10.192.168.1.2 in it.
bool ShowsServer(std::string_view text, std::string_view address);

// My Storage for a dotted IPv4 address, start to end: closes the file-manager
// windows that show the device, removes the desktop's connections and the kernel
// mounts that lead to it, each waited for, and then, unless one refused, opens
// its server path with the desktop's handler or else with a file manager. The
// path names the device by name when name passes IsDeviceHostName and resolves
// to address, else by address; windows and shares of either go. Blocks: the
// window runs it on the opener's thread.
StorageOutcome OpenDeviceStorage(platform::StoragePlatform& platform, std::string_view address,
                                 std::string_view name = {});

// The steps of OpenDeviceStorage, for an address already checked. The two
// deletions add the shares that refused to go to refused.
void CloseShareWindows(platform::StoragePlatform& platform, std::string_view address);
void DeleteConnectionsToServer(platform::StoragePlatform& platform, std::string_view address,
                               std::vector<std::string>& refused);
std::vector<MappedDrive> FindMappedDrivesToServer(platform::StoragePlatform& platform, std::string_view address);
void DeleteMappedDrivesToServer(platform::StoragePlatform& platform, std::string_view address,
                                std::vector<std::string>& refused);
// xdg-open, then each file manager in turn; true when one took the path.
bool OpenServerPath(platform::StoragePlatform& platform, const std::string& path);
