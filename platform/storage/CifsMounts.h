#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/StoragePlatform.h"

namespace platform {

// The kernel SMB mounts (types cifs and smb3) listed in the text of a mountinfo
// file, with the mount point as local name and the source //server/share as
// remote name. Lines that do not parse are skipped.
std::vector<NetworkConnection> ParseCifsMounts(std::string_view mountinfo);

// The same, read from a file; none when it cannot be read.
std::vector<NetworkConnection> ReadCifsMounts(const std::string& mountinfoPath);

} // namespace platform
