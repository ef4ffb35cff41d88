#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/StoragePlatform.h"

namespace platform {

// One entry of the virtual file system's FUSE folder, for example
// "smb-share:server=192.168.1.20,share=public,user=bob". SMB shares and SMB
// server browsing give a connection whose remote name is the URI that unmounts
// it; everything else (other protocols, entries without a server) gives nothing.
std::optional<NetworkConnection> ParseGvfsMountName(std::string_view name);

// The SMB connections found in the FUSE folder; none when it does not exist.
std::vector<NetworkConnection> ReadGvfsConnections(const std::string& root);

} // namespace platform
