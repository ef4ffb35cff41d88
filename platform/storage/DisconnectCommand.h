#pragma once

#include <string>
#include <vector>

#include "platform/storage/StoragePlatform.h"

namespace platform {

// The argument vector that removes a connection: "umount MOUNTPOINT" for a kernel
// mount, "gio mount -u URI" for a desktop connection. Names stay single arguments
// however long they are or whatever they contain.
std::vector<std::string> DisconnectCommand(const NetworkConnection& connection);

} // namespace platform
