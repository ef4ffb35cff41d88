// Entry names of the virtual file system's folder through the mount-name parser: a
// connection it returns has a server and an smb:// URI whose every byte is printable
// ASCII, with the share after the one slash that ends the authority. The URI is
// handed to an unmount command, so nothing in a name may break out of it.

#include "platform/storage/GvfsMounts.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    const auto connection = platform::ParseGvfsMountName(name);
    if (!connection)
        return 0;
    const std::string& uri = connection->remoteName;
    constexpr std::string_view kScheme = "smb://";
    if (connection->server.empty() || !uri.starts_with(kScheme))
        __builtin_trap();
    const std::string_view rest = std::string_view(uri).substr(kScheme.size());
    if (std::count(rest.begin(), rest.end(), '/') != 1)
        __builtin_trap();
    for (const char c : uri)
        if (c <= ' ' || c > '~')
            __builtin_trap();
    return 0;
}
