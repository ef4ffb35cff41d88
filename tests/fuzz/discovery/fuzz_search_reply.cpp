// Feeds arbitrary datagrams to the broadcast reply parser.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "discovery/SearchPacket.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The receive loop always hands over a zero byte after the datagram.
    std::vector<char> datagram(size + 1, '\0');
    if (size > 0)
        std::memcpy(datagram.data(), data, size);
    DeviceEntry entry;
    if (ParseSearchReply(datagram.data(), size, "192.168.1.20", entry) == SearchReplyStatus::Device) {
        for (const char* field : {entry.device_id, entry.ip_address, entry.host_name, entry.product, entry.extra_info,
                                  entry.os_version, entry.vendor}) {
            if (strnlen(field, DeviceTextSize) >= DeviceTextSize)
                __builtin_trap();
        }
    }
    return 0;
}
