/*
 * Recognises a device's SSDP message by the firmware mark and fills an entry from its LOCATION,
 * SERVER and USN headers and its start line or NTS header. ParseSsdpMessage calls one finder per
 * header, and each searches the whole text. A missing SERVER only leaves the names empty, while a
 * bad LOCATION, USN or kind rejects the message.
 */
#include "discovery/SsdpMessage.h"

#include "discovery/Ipv4Address.h"
#include "discovery/Protocol.h"

namespace {

// SERVER's vendor/host/product/extra part is cut to this many characters before it is split at
// slashes, so anything past the limit is lost.
constexpr std::size_t ProductPartLimit = 63;
constexpr auto npos = std::string_view::npos;

// The text between from and the first of the characters in stops (or the end).
std::string_view UpTo(std::string_view text, std::size_t from, std::string_view stops) {
    // A start past the end gives an empty view instead of letting substr throw.
    if (from > text.size())
        return {};
    const std::size_t end = text.find_first_of(stops, from);
    return text.substr(from, end == npos ? npos : end - from);
}

// LOCATION: the URL's host, which must be an address: it later becomes a
// browser address and a file-manager path.
bool FindAddress(std::string_view text, std::string_view senderIP, std::string_view& address) {
    const std::size_t header = text.find("LOCATION:");
    if (header == npos) {
        address = senderIP;
        return true;
    }
    const std::size_t slashes = text.find("//", header);
    if (slashes == npos)
        return false;
    address = UpTo(text, slashes + 2, ":/ \t\r\n");
    return IsCanonicalIPv4(address);
}

struct ServerPieces {
    std::string_view version, vendor, host, product, extra;
};

// SERVER: NUXA/version, anything, vendor/host/product/extra. Pieces found
// before a missing separator are kept.
ServerPieces FindServerPieces(std::string_view text) {
    ServerPieces pieces;
    const std::size_t header = text.find("SERVER:");
    if (header == npos)
        return pieces;
    const std::size_t mark = text.find(discovery::FirmwareServerMark, header);
    if (mark == npos)
        return pieces;
    const std::size_t versionStart = mark + discovery::FirmwareServerMark.size();
    // The version runs from right after the mark to the first comma, blanks included.
    const std::size_t firstComma = text.find(',', versionStart);
    if (firstComma == npos)
        return pieces;
    pieces.version = text.substr(versionStart, firstComma - versionStart);
    const std::size_t secondComma = text.find(',', firstComma + 1);
    if (secondComma == npos)
        return pieces;
    // The comma and the character after it (normally a blank) are skipped.
    std::string_view part = UpTo(text, secondComma + 2, "\r");
    // After "...1.2, OS, acme/box1/cam/v2\r" the vendor is acme, the host box1, the product cam
    // and the extra v2. With only two slashes, all after the second is the product and extra stays
    // empty.
    part = part.substr(0, ProductPartLimit);

    const std::size_t first = part.find('/');
    if (first == npos)
        return pieces;
    pieces.vendor = part.substr(0, first);
    const std::size_t second = part.find('/', first + 1);
    if (second == npos)
        return pieces;
    pieces.host = part.substr(first + 1, second - first - 1);
    const std::size_t third = part.find('/', second + 1);
    if (third == npos) {
        pieces.product = part.substr(second + 1);
        return pieces;
    }
    pieces.product = part.substr(second + 1, third - second - 1);
    pieces.extra = part.substr(third + 1);
    return pieces;
}

// USN: uuid:IDENTIFIER::...
bool FindIdentifier(std::string_view text, std::string_view& identifier) {
    const std::size_t header = text.find("USN:");
    if (header == npos)
        return false;
    const std::size_t uuid = text.find("uuid:", header);
    if (uuid == npos)
        return false;
    // The search for "::" starts past the 5 characters of "uuid:", so "USN:
    // uuid:ab-12::upnp:rootdevice" yields "ab-12". A USN without "::" is rejected.
    const std::size_t end = text.find("::", uuid + 5);
    if (end == npos)
        return false;
    identifier = text.substr(uuid + 5, end - uuid - 5);
    return true;
}

bool FindKind(std::string_view text, int& kind) {
    // Any start line beginning with HTTP counts as a search response, and its status is not
    // checked.
    if (text.starts_with("HTTP")) {
        kind = DEVICE_KIND_RESPONSE;
        return true;
    }
    if (!text.starts_with("NOTIFY"))
        return false;
    const std::size_t nts = text.find("NTS:");
    // A NOTIFY needs "rootdevice" somewhere in the message and an NTS header. Other NOTIFYs and
    // any other start line are rejected.
    if (text.find("rootdevice") == npos || nts == npos)
        return false;
    const std::size_t valueStart = text.find_first_not_of(" \t", nts + 4);
    const std::string_view value = valueStart == npos ? std::string_view() : text.substr(valueStart);
    if (value.starts_with("ssdp:alive")) {
        kind = DEVICE_KIND_ALIVE;
    } else if (value.starts_with("ssdp:byebye")) {
        kind = DEVICE_KIND_BYEBYE;
    } else {
        // An NTS value other than alive or byebye is still accepted, with kind 0.
        kind = 0;
    }
    return true;
}

} // namespace

bool ParseSsdpMessage(std::string_view text, std::string_view senderIP, DeviceEntry& entry) {
    if (text.find(discovery::FirmwareMark) == npos)
        return false;
    std::string_view address;
    if (!FindAddress(text, senderIP, address))
        return false;
    const ServerPieces server = FindServerPieces(text);
    std::string_view identifier;
    if (!FindIdentifier(text, identifier))
        return false;
    int kind = 0;
    if (!FindKind(text, kind))
        return false;

    // Reached only when every check passed, so when the function returns false the caller's entry
    // keeps what it held.
    InitDeviceEntry(entry);
    SetDeviceText(entry.device_id, identifier);
    SetDeviceText(entry.ip_address, address);
    SetDeviceText(entry.os_version, server.version);
    SetDeviceText(entry.vendor, server.vendor);
    SetDeviceText(entry.host_name, server.host);
    SetDeviceText(entry.product, server.product);
    SetDeviceText(entry.extra_info, server.extra);
    entry.kind = kind;
    return true;
}
