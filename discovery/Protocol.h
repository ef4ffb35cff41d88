#pragma once
// Every constant of the discovery wire formats, in one place.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace discovery {

// Broadcast probe: request from port 67 to 255.255.255.255:68, same-sized reply.
inline constexpr int BroadcastPort = 67;
inline constexpr int BroadcastReplyPort = 68;
inline constexpr const char* BroadcastAddress = "255.255.255.255";
inline constexpr std::uint8_t SearchRequestOpcode = 11;
inline constexpr std::uint8_t SearchReplyOpcode = 12;
inline constexpr std::uint8_t SearchRequestKind = 1;
inline constexpr std::size_t SearchTextSize = 128;
inline constexpr std::string_view KeyId = "id=";
inline constexpr std::string_view KeyHost = "host=";
inline constexpr std::string_view KeyVendor = "vendor=";
inline constexpr std::string_view KeyProduct = "product=";

// SSDP on a private multicast group.
inline constexpr const char* MulticastGroup = "239.143.255.250";
inline constexpr int SsdpPort = 1900;
inline constexpr std::string_view SearchTarget = "urn:schemas-upnp-org:device:HomeNasDevice:1";
inline constexpr std::string_view SsdpSearchRequest =
    "M-SEARCH * HTTP/1.1\r\n"
    "HOST: 239.143.255.250:1900\r\n"
    "ST: urn:schemas-upnp-org:device:HomeNasDevice:1\r\n"
    "MAN: \"ssdp:discover\"\r\n"
    "MX: 3\r\n"
    "\r\n";
static_assert(SsdpSearchRequest.size() == 129);
inline constexpr std::string_view FirmwareMark = "NUXA";
inline constexpr std::string_view FirmwareServerMark = "NUXA/";
inline constexpr int MaxPortRetries = 20;
inline constexpr int MaxPort = 65535;

// Per-address workers: 1530, 1550, 1570, ...
inline constexpr int FirstMultiCommandPort = 1530;
inline constexpr int MultiCommandPortStep = 20;

// Every request of a search cycle goes out at each of these times after the
// cycle starts: one lost datagram must not hide a device for a whole search.
inline constexpr int RequestRepeatMilliseconds[] = {0, 300, 900};

// A datagram is handled when it holds 1 to MaxDatagramSize bytes.
inline constexpr std::size_t MaxDatagramSize = 1024;

// Standard SSDP: every device on the standard group, asked from a port of
// the search's own (with the per-address workers' retry rule).
inline constexpr const char* StandardGroup = "239.255.255.250";
inline constexpr int StandardSearchPort = 1500;
inline constexpr std::string_view StandardSearchRequest =
    "M-SEARCH * HTTP/1.1\r\n"
    "HOST: 239.255.255.250:1900\r\n"
    "MAN: \"ssdp:discover\"\r\n"
    "MX: 2\r\n"
    "ST: ssdp:all\r\n"
    "\r\n";
inline constexpr std::string_view StandardBasicRequest =
    "M-SEARCH * HTTP/1.1\r\n"
    "HOST: 239.255.255.250:1900\r\n"
    "MAN: \"ssdp:discover\"\r\n"
    "MX: 2\r\n"
    "ST: urn:schemas-upnp-org:device:Basic:1\r\n"
    "\r\n";

// Bounds of a device description fetch.
inline constexpr std::size_t MaxDescriptionSize = 64 * 1024;
inline constexpr int DescriptionTimeoutMilliseconds = 2000;
inline constexpr int MaxDescriptionRedirects = 3;

// DNS-SD: the service types browsed, in the order their TXT names are
// believed. Accepted entries are handed on under the mDNS port's number.
inline constexpr std::string_view DnssdServiceTypes[] = {"_http._tcp", "_https._tcp", "_device-info._tcp", "_smb._tcp",
                                                         "_adisk._tcp"};
inline constexpr int DnssdHandle = 5353;

} // namespace discovery
