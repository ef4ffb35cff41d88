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

// WS-Discovery: SOAP over UDP on the standard group, asked from a port of the
// search's own; the metadata comes over HTTP within the description bounds.
inline constexpr int WsdPort = 3702;
inline constexpr int WsdSearchPort = 1510;
inline constexpr std::size_t MaxWsdDatagramSize = 8192;
inline constexpr std::string_view WsdDiscoveryTo = "urn:schemas-xmlsoap-org:ws:2005:04:discovery";
inline constexpr std::string_view WsdAnonymous = "http://schemas.xmlsoap.org/ws/2004/08/addressing/role/anonymous";
inline constexpr std::string_view WsdProbeAction = "http://schemas.xmlsoap.org/ws/2005/04/discovery/Probe";
inline constexpr std::string_view WsdProbeMatchesAction =
    "http://schemas.xmlsoap.org/ws/2005/04/discovery/ProbeMatches";
inline constexpr std::string_view WsdResolveAction = "http://schemas.xmlsoap.org/ws/2005/04/discovery/Resolve";
inline constexpr std::string_view WsdResolveMatchesAction =
    "http://schemas.xmlsoap.org/ws/2005/04/discovery/ResolveMatches";
inline constexpr std::string_view WsdGetAction = "http://schemas.xmlsoap.org/ws/2004/09/transfer/Get";
inline constexpr std::string_view WsdGetResponseAction = "http://schemas.xmlsoap.org/ws/2004/09/transfer/GetResponse";
inline constexpr std::string_view WsdProbeTypes = "wsdp:Device pub:Computer";
inline constexpr std::string_view WsdContentType = "application/soap+xml";
// The namespaces every envelope declares, for its elements and for the types
// its Probe names.
inline constexpr std::string_view WsdNamespaces =
    "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
    "xmlns:wsa=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\" "
    "xmlns:wsd=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\" "
    "xmlns:wsx=\"http://schemas.xmlsoap.org/ws/2004/09/mex\" "
    "xmlns:wsdp=\"http://schemas.xmlsoap.org/ws/2006/02/devprof\" "
    "xmlns:pub=\"http://schemas.microsoft.com/windows/pub/2005/07\"";

// DNS-SD: the service types browsed, in the order their TXT names are
// believed. Accepted entries are handed on under the mDNS port's number.
inline constexpr std::string_view DnssdServiceTypes[] = {"_http._tcp", "_https._tcp", "_device-info._tcp", "_smb._tcp",
                                                         "_adisk._tcp"};
inline constexpr int DnssdHandle = 5353;

} // namespace discovery
