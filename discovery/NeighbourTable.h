#pragma once
// The kernel's neighbour (ARP) table: the hardware address behind a device's
// IPv4 address, the one identifier of a device that its datagrams cannot
// choose for themselves.

#include <cstddef>
#include <string>
#include <string_view>

// The MAC of address in text laid out as /proc/net/arp, as
// "aa:bb:cc:dd:ee:ff", or empty: only complete entries count, and
// all-zero, broadcast and multicast addresses are no device's.
std::string ParseNeighbourMac(std::string_view arpText, std::string_view address);

// Room for the kernel's default largest table (1024 entries of about 80 bytes).
inline constexpr std::size_t NeighbourTableReadLimit = 128 * 1024;

// The same from this network namespace's /proc/net/arp, of which at most
// NeighbourTableReadLimit bytes are read; empty when unreadable.
std::string NeighbourMac(std::string_view address);
