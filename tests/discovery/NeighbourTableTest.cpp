#include "discovery/NeighbourTable.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kArp =
    "IP address       HW type     Flags       HW address            Mask     Device\n"
    "10.0.0.1         0x1         0x2         02:AB:cd:00:00:01     *        eth0\n"
    "10.0.0.10        0x1         0x2         02:00:00:00:00:10     *        eth0\n"
    "10.0.0.2         0x1         0x0         02:00:00:00:00:02     *        eth0\n"
    "10.0.0.3         0x1         0x2         00:00:00:00:00:00     *        eth0\n"
    "10.0.0.4         0x1         0x2         ff:ff:ff:ff:ff:ff     *        eth0\n"
    "10.0.0.5         0x1         0x2         01:00:5e:00:00:fb     *        eth0\n"
    "10.0.0.6         0x1         0x6         02:00:00:00:00:06     *        eth1\n"
    "10.0.0.7         0x1         0x2         02:00:00:00:00        *        eth0\n"
    "10.0.0.8         0x1         2           02:00:00:00:00:08     *        eth0\n"
    "10.0.0.9 0x1 0x2 02-00-00-00-00-09 * eth0";

TEST(NeighbourTableTest, OnlyCompleteUnicastEntriesGiveAMac) {
    const struct {
        const char* address;
        const char* mac;
    } cases[] = {
        {"10.0.0.1", "02:ab:cd:00:00:01"},  // written in lower case
        {"10.0.0.10", "02:00:00:00:00:10"}, // not taken for 10.0.0.1
        {"10.0.0.2", ""},                   // incomplete: nobody answered yet
        {"10.0.0.3", ""},                   // zero
        {"10.0.0.4", ""},                   // broadcast
        {"10.0.0.5", ""},                   // multicast
        {"10.0.0.6", "02:00:00:00:00:06"},  // complete and permanent
        {"10.0.0.7", ""},                   // cut short
        {"10.0.0.8", ""},                   // flags not in their hex spelling
        {"10.0.0.9", ""},                   // other separators
        {"10.0.0.11", ""},                  // absent
        {"", ""},
        {"IP", ""}, // the heading is no entry
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseNeighbourMac(kArp, c.address), c.mac) << c.address;
}

} // namespace
