#pragma once
// What DNS-SD services say about the host that offers them, turned into one
// device entry. Pure functions: every TXT value is device text and is checked
// here, whatever the announcer sent.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "discovery/DeviceEntry.h"

// One resolved service.
struct DnssdService {
    std::string type;     // "_http._tcp"
    std::string hostName; // the SRV target, "box.local"
    std::string address;  // the host's IPv4 address as resolved
    std::uint16_t port = 0;
    std::vector<std::string> txt; // the raw TXT items, "key=value"
};

// The value of the first TXT item called key (any case), nullopt when there
// is none or it has no '='.
std::optional<std::string_view> TxtValue(const std::vector<std::string>& txt, std::string_view key);

// text as a device text: valid UTF-8 without control characters, blanks
// trimmed, cut at a character boundary to fit a DeviceEntry field; nullopt
// when nothing of it is usable.
std::optional<std::string> CleanDeviceText(std::string_view text);

// "aa:bb:cc:dd:ee:ff" from six hex pairs separated by ':' or '-' or written
// together; of a list ('|' or ','), the first. Nullopt for anything else and
// for addresses no network card has (all zero, group addresses).
std::optional<std::string> NormaliseMac(std::string_view text);

// The entry of one host from its services, all of one host name and address:
// device_id the host name, host_name its first label, vendor and product and
// MAC from TXT, the admin page from the web services or the TXT admin ports,
// always on the resolved address. Nullopt when the host name or the address
// is unusable.
std::optional<DeviceEntry> BuildDnssdEntry(const std::vector<DnssdService>& services);
