/*
 * Every test here parses through one inet_pton helper, so what counts as an address is decided in
 * one place. The range tests then read the address as a host-order 32-bit number. Host names are
 * checked character by character on their own.
 */
#include "discovery/Ipv4Address.h"

#include <arpa/inet.h>

#include <cstdint>
#include <string>

namespace {

bool Parse(std::string_view address, in_addr& parsed) {
    // inet_pton takes exactly four decimal parts of 0 to 255 and refuses
    // leading zeros. It stops at a NUL, which must not hide a tail it never saw.
    return address.size() <= 15 && address.find('\0') == address.npos &&
           inet_pton(AF_INET, std::string(address).c_str(), &parsed) == 1;
}

} // namespace

bool IsCanonicalIPv4(std::string_view address) {
    in_addr parsed{};
    return Parse(address, parsed);
}

bool IsDeviceAddress(std::string_view address) {
    in_addr parsed{};
    if (!Parse(address, parsed))
        return false;
    const unsigned first = ntohl(parsed.s_addr) >> 24;
    return first != 0 && first != 127 && first < 224;
}

bool IsPrivateOrLinkLocal(std::string_view address) {
    in_addr parsed{};
    if (!Parse(address, parsed))
        return false;
    const std::uint32_t value = ntohl(parsed.s_addr);
    return (value >> 24) == 10 || (value >> 20) == ((172u << 4) | 1) || (value >> 16) == ((192u << 8) | 168) ||
           (value >> 16) == ((169u << 8) | 254);
}

bool IsDeviceHostName(std::string_view name) {
    if (name.empty() || name.size() > 31)
        return false;
    std::size_t labelStart = 0;
    // The loop runs once past the end to close the last label, so "nas.", ".nas" and "nas..local"
    // all fail on an empty label.
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '.') {
            const std::size_t length = i - labelStart;
            if (length == 0 || length > 63 || name[labelStart] == '-' || name[i - 1] == '-')
                return false;
            labelStart = i + 1;
            continue;
        }
        const char c = name[i];
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        if (!allowed)
            return false;
    }
    return true;
}
