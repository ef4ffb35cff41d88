/*
 * Builds the argument list that disconnects one connection: umount for a mounted one, otherwise
 * gio unmount of its remote name.
 */
#include "platform/storage/DisconnectCommand.h"

namespace platform {

std::vector<std::string> DisconnectCommand(const NetworkConnection& connection) {
    // A local name marks a kernel mount, which is unmounted by its mount point.
    if (!connection.localName.empty()) {
        return {"umount", connection.localName};
    }
    return {"gio", "mount", "-u", connection.remoteName};
}

} // namespace platform
