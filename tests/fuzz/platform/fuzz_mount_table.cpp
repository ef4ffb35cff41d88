// Mount tables through the kernel SMB mount reader: every mount it returns names a
// server, a //server/share source and an absolute mount point.

#include "platform/storage/CifsMounts.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const platform::NetworkConnection& mount : platform::ParseCifsMounts(text)) {
        if (mount.server.empty() || mount.server.find('/') != mount.server.npos ||
            !mount.remoteName.starts_with("//" + mount.server) || !mount.localName.starts_with('/'))
            __builtin_trap();
    }
    return 0;
}
