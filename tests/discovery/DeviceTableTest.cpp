/*
 * Checks the device table and its entry helpers through their public calls: OnDeviceFound feeds
 * reports in, CopyDevices reads the rows back in order, and Subscribe's TakeChanges shows what
 * each report announced. Entries are built with the shared Device helper, so their texts go
 * through SetDeviceText's cut. The tests pin down how rows are keyed by address, when a report
 * counts as news, how byebye removals and a full table behave, and which addresses are never
 * listed.
 */
#include "discovery/DeviceTable.h"
#include "tests/discovery/DiscoveryTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using testnet::Device;

// Reduces the table to its identifiers in row order, so one vector comparison checks both order
// and content.
std::vector<std::string> Ids(const DeviceTable& table) {
    std::vector<std::string> ids;
    for (const DeviceEntry& entry : table.CopyDevices())
        ids.emplace_back(DeviceText(entry.device_id));
    return ids;
}

TEST(DeviceEntryTest, EmptyEntryAndEquality) {
    DeviceEntry entry;
    // Filling with a nonzero pattern first proves InitDeviceEntry writes every byte that memcmp
    // compares, instead of passing because the memory happened to be zero.
    std::memset(&entry, 0x5a, sizeof entry);
    InitDeviceEntry(entry);
    DeviceEntry zero;
    std::memset(&zero, 0, sizeof zero);
    // The expected empty entry is all zero bytes except lifetime, which InitDeviceEntry sets to
    // 60.
    zero.lifetime = 60;
    EXPECT_EQ(std::memcmp(&entry, &zero, sizeof entry), 0) << "every text and integer is reset";

    DeviceEntry a = Device("A1", "10.0.0.1");
    DeviceEntry b = a;
    // Only integer fields differ here, so IsSameDevice still matches, while IsRepeatedReport also
    // looks at kind and does not.
    b.kind = 4;
    b.lifetime = 7;
    EXPECT_TRUE(IsSameDevice(a, b)) << "integers take no part";
    EXPECT_FALSE(IsRepeatedReport(a, b)) << "a changed kind is news to a worker";
    // A difference in any text, even extra_info, breaks sameness.
    SetDeviceText(b.extra_info, "x");
    EXPECT_FALSE(IsSameDevice(a, b));
}

TEST(DeviceEntryTest, TextsAreCutTo31BytesAndComparedOver32) {
    // A 40-byte identifier keeps its first 31 bytes, and the last byte of the 32-byte field holds
    // the terminator.
    DeviceEntry a = Device(std::string(40, 'x'), "10.0.0.1");
    EXPECT_EQ(DeviceText(a.device_id), std::string(31, 'x'));
    EXPECT_EQ(a.device_id[31], '\0');

    // Bytes beyond 32 never exist; garbage after the NUL is ignored.
    DeviceEntry b = a;
    // Fills host_name from byte 4 to the end of its buffer in a only. With byte 3 set to NUL in
    // both entries, both still read NAS, so bytes after the terminator must not count.
    std::memset(a.host_name + 4, 'q', DeviceTextSize - 4);
    a.host_name[3] = '\0';
    b.host_name[3] = '\0';
    EXPECT_TRUE(IsSameDevice(a, b));
}

TEST(DeviceTableTest, IdenticalReportRefreshesOnlyLifetimeAndAge) {
    DeviceTable table;
    table.OnDeviceFound(Device("A1", "10.0.0.1"));
    // The repeat has the same texts but a new kind, lifetime and age. The row keeps its first kind
    // and takes only the new lifetime and age.
    DeviceEntry again = Device("A1", "10.0.0.1", "NAS", DEVICE_KIND_ALIVE);
    again.lifetime = 90;
    again.age = 3;
    table.OnDeviceFound(again);
    const auto devices = table.CopyDevices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].kind, DEVICE_KIND_RESPONSE);
    EXPECT_EQ(devices[0].lifetime, 90);
    EXPECT_EQ(devices[0].age, 3);
}

TEST(DeviceTableTest, SameAddressReplacesInPlace) {
    DeviceTable table;
    table.OnDeviceFound(Device("A1", "10.0.0.1"));
    table.OnDeviceFound(Device("B1", "10.0.0.2"));
    table.OnDeviceFound(Device("C1", "10.0.0.3"));
    // A new identifier at a known address overwrites that row in its position instead of
    // appending, and takes the new texts and kind.
    table.OnDeviceFound(Device("A2", "10.0.0.1", "Other", DEVICE_KIND_ALIVE));
    EXPECT_EQ(Ids(table), (std::vector<std::string>{"A2", "B1", "C1"}));
    EXPECT_EQ(DeviceText(table.CopyDevices()[0].host_name), "Other");
    EXPECT_EQ(table.CopyDevices()[0].kind, DEVICE_KIND_ALIVE);
}

// One address is one row whichever search reports it: the own protocols'
// texts stay, the sources add up, and an admin URL once learned is kept.
TEST(DeviceTableTest, ReportsOfOtherSourcesMergeIntoTheRowOfTheirAddress) {
    DeviceTable table;
    auto subscription = table.Subscribe();
    DeviceEntry own = Device("A1", "10.0.0.1", "HOMENAS");
    own.sources = DEVICE_SOURCE_OWN;
    DeviceEntry standard = Device("uuid-1", "10.0.0.1", "Friendly Name");
    standard.sources = DEVICE_SOURCE_SSDP;
    // SetAdminUrl returns false when the URL does not fit; the assert makes sure the later URL
    // checks test something.
    ASSERT_TRUE(SetAdminUrl(standard, "http://10.0.0.1:5000/"));

    table.OnDeviceFound(own);
    table.OnDeviceFound(standard);
    auto devices = table.CopyDevices();
    ASSERT_EQ(devices.size(), 1u);
    // The own search's identifier and host name win over the standard search's, even though the
    // standard report came second. The sources are ORed together.
    EXPECT_EQ(DeviceText(devices[0].device_id), "A1");
    EXPECT_EQ(DeviceText(devices[0].host_name), "HOMENAS");
    EXPECT_EQ(devices[0].sources, DEVICE_SOURCE_OWN | DEVICE_SOURCE_SSDP);
    EXPECT_EQ(AdminUrl(devices[0]), "http://10.0.0.1:5000/");

    // Repeats of both are no news; the own search's next report keeps the URL.
    table.OnDeviceFound(own);
    // These repeats add nothing, so the subscription holds only the first Added and the Changed
    // from the merge.
    table.OnDeviceFound(standard);
    EXPECT_EQ(AdminUrl(table.CopyDevices()[0]), "http://10.0.0.1:5000/");
    std::vector<DeviceChange::Kind> kinds;
    for (const DeviceChange& change : subscription->TakeChanges())
        kinds.push_back(change.kind);
    EXPECT_EQ(kinds, (std::vector<DeviceChange::Kind>{DeviceChange::Kind::Added, DeviceChange::Kind::Changed}));

    // A row only a standard search saw takes the own texts when they come.
    DeviceEntry standardOnly = Device("uuid-2", "10.0.0.2", "Friendly");
    standardOnly.sources = DEVICE_SOURCE_SSDP;
    table.OnDeviceFound(standardOnly);
    DeviceEntry ownLater = Device("B1", "10.0.0.2", "OTHERNAS");
    ownLater.sources = DEVICE_SOURCE_OWN;
    // An own report that arrives after a standard-only row replaces that row's texts, and the
    // sources still add up.
    table.OnDeviceFound(ownLater);
    devices = table.CopyDevices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(DeviceText(devices[1].host_name), "OTHERNAS");
    EXPECT_EQ(devices[1].sources, DEVICE_SOURCE_OWN | DEVICE_SOURCE_SSDP);
}

TEST(DeviceEntryTest, AnAdminUrlThatDoesNotFitIsNotKept) {
    DeviceEntry entry = Device("A1", "10.0.0.1");
    EXPECT_TRUE(SetAdminUrl(entry, "http://10.0.0.1/" + std::string(AdminUrlSize - 17, 'a')));
    EXPECT_EQ(AdminUrl(entry).size(), AdminUrlSize - 1);
    // A URL longer than the buffer is refused, and the earlier URL is cleared too, so a failed set
    // leaves no URL rather than a cut one.
    EXPECT_FALSE(SetAdminUrl(entry, "http://10.0.0.1/" + std::string(AdminUrlSize, 'a')));
    EXPECT_EQ(AdminUrl(entry), "");
}

TEST(DeviceTableTest, ByebyeRemovesOnlyTheSendersOwnRowAndOtherKindsDoNothing) {
    DeviceTable table;
    table.OnDeviceFound(Device("A1", "10.0.0.1"));
    table.OnDeviceFound(Device("X", "10.0.0.2"));
    table.OnDeviceFound(Device("B1", "10.0.0.3"));
    table.OnDeviceFound(Device("X", "10.0.0.4"));
    // Kinds 0, 3, 5 and 255 at an unseen address neither add a row nor remove one.
    for (int kind : {0, 3, 5, 255})
        table.OnDeviceFound(Device("Z", "10.0.0.9", "NAS", kind));
    // Removal matches the identifier exactly: a lower-case x and an unknown identifier at the
    // right address remove nothing.
    table.OnDeviceFound(Device("x", "10.0.0.2", "", DEVICE_KIND_BYEBYE)); // case-sensitive
    table.OnDeviceFound(Device("unknown", "10.0.0.2", "", DEVICE_KIND_BYEBYE));
    // Another host cannot take a device away by naming its identifier.
    table.OnDeviceFound(Device("A1", "10.0.0.3", "", DEVICE_KIND_BYEBYE));
    EXPECT_EQ(Ids(table), (std::vector<std::string>{"A1", "X", "B1", "X"}));

    // Two rows share the identifier X; the byebye's address picks which one goes.
    table.OnDeviceFound(Device("X", "10.0.0.4", "", DEVICE_KIND_BYEBYE));
    EXPECT_EQ(Ids(table), (std::vector<std::string>{"A1", "X", "B1"}));
    table.OnDeviceFound(Device("X", "10.0.0.2", "", DEVICE_KIND_BYEBYE));
    EXPECT_EQ(Ids(table), (std::vector<std::string>{"A1", "B1"}));

    // Positions after the removal still lead to the right entries.
    table.OnDeviceFound(Device("B2", "10.0.0.3"));
    table.OnDeviceFound(Device("X2", "10.0.0.4"));
    EXPECT_EQ(Ids(table), (std::vector<std::string>{"A1", "B2", "X2"}));
}

TEST(DeviceTableTest, AddressesNoDeviceCanHaveAreNeverListed) {
    DeviceTable table;
    // Loopback, the unspecified address, a multicast address, broadcast, an octet with a leading
    // zero and empty text are all refused. The same address without the leading zero is listed.
    for (const char* address : {"127.0.0.1", "0.0.0.0", "239.143.255.250", "255.255.255.255", "10.077.0.1", ""}) {
        table.OnDeviceFound(Device("A1", address));
    }
    table.OnDeviceFound(Device("A1", "10.77.0.1"));
    ASSERT_EQ(table.CopyDevices().size(), 1u);
    EXPECT_EQ(DeviceText(table.CopyDevices()[0].ip_address), "10.77.0.1");
}

TEST(DeviceTableTest, ClearThenKnownDeviceAppendsAtTheEnd) {
    DeviceTable table;
    table.OnDeviceFound(Device("A1", "10.0.0.1"));
    table.OnDeviceFound(Device("B1", "10.0.0.2"));
    // ClearDevices also forgets the addresses, so known devices come back appended in arrival
    // order, not at their old positions.
    table.ClearDevices();
    EXPECT_TRUE(table.CopyDevices().empty());
    table.OnDeviceFound(Device("B1", "10.0.0.2"));
    table.OnDeviceFound(Device("A1", "10.0.0.1"));
    EXPECT_EQ(Ids(table), (std::vector<std::string>{"B1", "A1"}));
}

TEST(DeviceTableTest, FullTableDropsNewAddressesButUpdatesKnownOnes) {
    DeviceTable table;
    for (std::size_t i = 0; i < DeviceTable::MaxDevices; ++i) {
        table.OnDeviceFound(
            Device("D" + std::to_string(i), "10.1." + std::to_string(i / 256) + "." + std::to_string(i % 256)));
    }
    // The table is full, so the new address is dropped while the known one is replaced in place.
    table.OnDeviceFound(Device("NEW", "10.9.9.9"));
    table.OnDeviceFound(Device("UPDATED", "10.1.3.255"));
    const auto devices = table.CopyDevices();
    ASSERT_EQ(devices.size(), DeviceTable::MaxDevices);
    EXPECT_EQ(DeviceText(devices.back().device_id), "UPDATED");

    // A byebye frees a row; after that the same new address is accepted and appended at the end.
    table.OnDeviceFound(Device("D0", "10.1.0.0", "", DEVICE_KIND_BYEBYE));
    table.OnDeviceFound(Device("NEW", "10.9.9.9"));
    EXPECT_EQ(DeviceText(table.CopyDevices().back().device_id), "NEW");
}

} // namespace
