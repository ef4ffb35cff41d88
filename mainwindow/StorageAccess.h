#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "discovery/Ipv4Address.h"
#include "platform/netconn/StoragePlatform.h"

class ShareWindowOpener;

// A mapped drive here is a kernel mount of a share: its local name is the mount point.
using MappedDrive = platform::NetworkConnection;

// The file manager's path of a device's server: smb://ADDRESS/.
std::string ServerPath(std::string_view address);

// True when `text` names the device at `address` as a whole: 192.168.1.2 is not
// shown by a title with 192.168.1.20 or 10.192.168.1.2 in it.
bool ShowsServer(std::string_view text, std::string_view address);

// My Storage: closes the file-manager windows that show the device, removes the
// desktop's connections and the kernel mounts that lead to it, then opens its
// server path on the opener's thread. Does nothing and returns false unless the
// address is a dotted IPv4 address.
bool OpenDeviceStorage(platform::StoragePlatform& platform, ShareWindowOpener& opener, std::string_view address);

// The steps of OpenDeviceStorage, for an address already checked.
void CloseShareWindows(platform::StoragePlatform& platform, std::string_view address);
void DeleteConnectionsToServer(platform::StoragePlatform& platform, std::string_view address);
std::vector<MappedDrive> FindMappedDrivesToServer(platform::StoragePlatform& platform, std::string_view address);
void DeleteMappedDrivesToServer(platform::StoragePlatform& platform, std::string_view address);
