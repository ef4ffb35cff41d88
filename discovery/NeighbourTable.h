#pragma once
// The kernel's neighbour (ARP) table: the hardware address behind a device's
// IPv4 address, the one identifier of a device that its datagrams cannot
// choose for themselves.

#include <string>
#include <string_view>

// The MAC of address in text laid out as /proc/net/arp, as
// "aa:bb:cc:dd:ee:ff", or empty: only complete entries count, and
// all-zero, broadcast and multicast addresses are no device's.
std::string ParseNeighbourMac(std::string_view arpText, std::string_view address);

// The same from this network namespace's /proc/net/arp, read at most
// NeighbourTableReadLimit bytes of it; empty when unreadable.
std::string NeighbourMac(std::string_view address);

inline constexpr std::size_t NeighbourTableReadLimit = 64 * 1024;
