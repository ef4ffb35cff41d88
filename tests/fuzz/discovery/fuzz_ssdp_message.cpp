// Feeds arbitrary datagrams to the SSDP search as its receive thread would:
// parser, address rule and repeat logic, no socket. Every accepted entry
// must carry a canonical IPv4 address and NUL-terminated texts.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "discovery/SearchCoordinator.h"
#include "discovery/Ipv4Address.h"
#include "discovery/SsdpSearch.h"

namespace {

int CheckEntry(const DeviceEntry* entry, int) {
    for (const char* field : {entry->device_id, entry->ip_address, entry->host_name, entry->product, entry->extra_info,
                              entry->os_version, entry->vendor}) {
        if (strnlen(field, DeviceTextSize) >= DeviceTextSize)
            __builtin_trap();
    }
    if (!IsCanonicalIPv4(DeviceText(entry->ip_address)))
        __builtin_trap();
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SearchCoordinator* const coordinator = [] {
        auto* made = new SearchCoordinator;
        made->FindDeviceCallback = &CheckEntry;
        return made;
    }();
    static SsdpSearch* const search = new SsdpSearch(SsdpSearch::Membership::Group);
    if (size > 1024)
        return 0; // the receive loop hands on 1 to 1024 bytes
    // ... always followed by a zero byte.
    std::vector<char> datagram(size + 1, '\0');
    if (size > 0)
        std::memcpy(datagram.data(), data, size);
    DeviceEntry entry;
    if (search->Accept(datagram.data(), size, "10.0.0.9", 1900, entry))
        coordinator->HandleFindDevice(entry, 1900);
    return 0;
}
