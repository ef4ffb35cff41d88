// Feeds arbitrary TXT records to the DNS-SD entry builder. The input is a
// host name line, then services: a type byte, a port byte, and TXT items each
// behind a length byte, up to a zero length. Whatever comes out must hold
// clean device texts, a MAC in its one spelling, and an admin page on the
// resolved address.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "discovery/DnssdRecord.h"
#include "discovery/HttpUrl.h"
#include "discovery/Protocol.h"

namespace {

bool Clean(const char (&field)[DeviceTextSize]) {
    const std::string_view text = DeviceText(field);
    return text.empty() || CleanDeviceText(text) == text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t line = bytes.find('\n');
    if (line == std::string_view::npos)
        return 0;
    const std::string host(bytes.substr(0, line));
    bytes.remove_prefix(line + 1);
    std::vector<DnssdService> services;
    while (bytes.size() >= 2) {
        const auto& types = discovery::DnssdServiceTypes;
        DnssdService service{std::string(types[static_cast<unsigned char>(bytes[0]) % std::size(types)]),
                             host,
                             "10.0.0.9",
                             static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[1]) * 40),
                             {}};
        bytes.remove_prefix(2);
        while (!bytes.empty()) {
            const std::size_t length = static_cast<unsigned char>(bytes[0]);
            bytes.remove_prefix(1);
            if (length == 0)
                break;
            service.txt.emplace_back(bytes.substr(0, length));
            bytes.remove_prefix(std::min(length, bytes.size()));
        }
        services.push_back(std::move(service));
    }
    const auto entry = BuildDnssdEntry(services);
    if (!entry)
        return 0;
    const std::string_view url = AdminUrl(*entry);
    const std::string_view mac = DeviceText(entry->mac);
    if (!Clean(entry->device_id) || !Clean(entry->host_name) || !Clean(entry->vendor) || !Clean(entry->product) ||
        (!url.empty() && !IsUrlOfHost(url, "10.0.0.9")) || (!mac.empty() && NormaliseMac(mac) != mac))
        __builtin_trap();
    return 0;
}
