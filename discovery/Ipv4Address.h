#pragma once
// The one rule for device addresses, shared by the parsers, the table and the
// commands that turn an address into a URL or a server path.

#include <string_view>

// True for a dotted IPv4 address in its one plain spelling, such as
// 192.168.1.20: four decimal parts of 0 to 255 without leading zeros, so that
// 10.077.0.1 and 10.77.0.1 can never name one device twice.
bool IsCanonicalIPv4(std::string_view address);

// True for a canonical address a device can have: not unspecified (0/8),
// loopback (127/8), multicast (224/4) or reserved and broadcast (240/4).
bool IsDeviceAddress(std::string_view address);

// True for a canonical address in a private (10/8, 172.16/12, 192.168/16) or
// link-local (169.254/16) range: the only hosts anything is fetched from.
bool IsPrivateOrLinkLocal(std::string_view address);

// True for a host name a device may be opened by (a DNS-SD host such as
// nas.local or a computer name): at most 31 bytes of letters, digits, hyphens
// and dots, labels of 1 to 63 that neither start nor end with a hyphen. Such
// a name can never be read as an option or break out of a URL.
bool IsDeviceHostName(std::string_view name);
