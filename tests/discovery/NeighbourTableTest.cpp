/*
 * Tests two things: parsing a neighbour table in the column layout of the Linux /proc/net/arp
 * file, and the cache that sits on top of that parsing. The parse test reads a fixed table and
 * checks which addresses come out with a MAC. The cache tests give the cache a table text that the
 * test rewrites and a clock that the test moves. They then count how often the cache pulls the
 * text, which shows when a question is answered from the last read and when it forces a new read.
 */
#include "discovery/NeighbourTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each row after the heading breaks at most one rule that the cases below check. The last row also
// uses single spaces and has no final newline, so a careless parser could also stumble on the end
// of the text.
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

// A missing key and a rejected row both show up as an empty MAC. That is why the test never needs
// to tell "absent" from "refused".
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
    // The result is a map from address text to lower-case MAC text, and it holds only the accepted
    // rows.
    const auto macs = ParseNeighbourTable(kArp);
    for (const auto& c : cases) {
        const auto found = macs.find(c.address);
        EXPECT_EQ(found == macs.end() ? "" : found->second, c.mac) << c.address;
    }
}

// A neighbour table the test writes, on a clock the test moves.
struct CacheOverText {
    std::string text;
    // Counts how many times the cache pulled the table, which is the only way these tests see a
    // reread.
    int reads = 0;
    NeighbourCache::Clock::time_point time{};
    // The first callback supplies the table text and the second supplies the current time. The
    // time starts at the clock's epoch and moves only when a test adds to it.
    NeighbourCache cache{[this] {
                             ++reads;
                             return text;
                         },
                         [this] { return time; }};

    // Writes one row with flags 0x2, so it counts as complete. The MAC is passed through as given.
    static std::string Entry(const std::string& address, const std::string& mac) {
        return address + " 0x1 0x2 " + mac + " * eth0\n";
    }
};

// Trace: the first question reads the table (reads 1). A changed table does not show for a known
// address (still 1). An unknown address forces a reread (2). StartRound only marks the table old,
// and the next question rereads (3) and sees the changed MAC.
TEST(NeighbourTableTest, CacheReadsOncePerRoundAndAgainOnlyForAnAddressItLacks) {
    CacheOverText t;
    t.text = CacheOverText::Entry("10.0.0.1", "02:00:00:00:00:01");
    EXPECT_EQ(t.cache.Mac("10.0.0.1"), "02:00:00:00:00:01");
    t.text =
        CacheOverText::Entry("10.0.0.1", "02:00:00:00:00:0f") + CacheOverText::Entry("10.0.0.2", "02:00:00:00:00:02");
    EXPECT_EQ(t.cache.Mac("10.0.0.1"), "02:00:00:00:00:01") << "known: not read again within the round";
    EXPECT_EQ(t.reads, 1);
    // An address the last read lacked: its entry may have completed since.
    EXPECT_EQ(t.cache.Mac("10.0.0.2"), "02:00:00:00:00:02");
    EXPECT_EQ(t.reads, 2);
    t.cache.StartRound();
    EXPECT_EQ(t.reads, 2) << "a round start only marks the table old";
    // The new MAC shows only because the round start made the next question read the table again.
    EXPECT_EQ(t.cache.Mac("10.0.0.1"), "02:00:00:00:00:0f");
    EXPECT_EQ(t.reads, 3);
}

// Rereads for unknown addresses follow a budget: RereadBurst at once, then one more per
// RereadInterval of clock time. A quiet spell refills the budget only up to one burst.
TEST(NeighbourTableTest, CacheRereadsForUnknownAddressesComeInABurstThenAtTheirRate) {
    CacheOverText t;
    // Takes the round's first read, so the rereads after it are counted on their own.
    t.cache.Mac("10.0.0.1");
    const int roundRead = t.reads;
    for (int i = 0; i < 3 * NeighbourCache::RereadBurst; ++i)
        t.cache.Mac("10.0.1." + std::to_string(i));
    // Three bursts' worth of unknown addresses at a fixed time give exactly one burst of rereads;
    // the rest are answered from the last read.
    EXPECT_EQ(t.reads - roundRead, NeighbourCache::RereadBurst);

    // Two and a half intervals earn two rereads. The half interval does not count, so ten unknown
    // addresses cause only 2 reads.
    t.time += NeighbourCache::RereadInterval * 5 / 2;
    for (int i = 0; i < 10; ++i)
        t.cache.Mac("10.0.2." + std::to_string(i));
    EXPECT_EQ(t.reads - roundRead, NeighbourCache::RereadBurst + 2);
    // A round's first question reads whatever the rate.
    t.cache.StartRound();
    t.cache.Mac("10.0.3.1");
    // One more read for the new round's first question, on top of the earlier burst + 2.
    EXPECT_EQ(t.reads - roundRead, NeighbourCache::RereadBurst + 3);
    // A quiet spell earns back no more than one burst.
    t.time += NeighbourCache::RereadInterval * 1000;
    for (int i = 0; i < 3 * NeighbourCache::RereadBurst; ++i)
        t.cache.Mac("10.0.4." + std::to_string(i));
    // A thousand intervals of quiet still allow only one burst, so the total is burst + 2 + 1 +
    // burst = 2 * burst + 3.
    EXPECT_EQ(t.reads - roundRead, 2 * NeighbourCache::RereadBurst + 3);
}

} // namespace
