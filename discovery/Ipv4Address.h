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
