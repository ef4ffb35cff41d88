// One row per device: how reports of several searches and addresses become
// one row, and what a host that names another device's identifiers can not do.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "discovery/DeviceTable.h"
#include "tests/discovery/DiscoveryTestSupport.h"

namespace {

using Kind = DeviceChange::Kind;

constexpr const char* kMacA = "02:00:00:00:00:0a";
constexpr const char* kMacB = "02:00:00:00:00:0b";

DeviceEntry Report(std::uint32_t source, const std::string& id, const std::string& ip, const std::string& host = "NAS",
                   const std::string& adminUrl = "") {
    DeviceEntry entry = testnet::Device(id, ip, host);
    entry.sources = source;
    SetAdminUrl(entry, adminUrl);
    return entry;
}

// Neighbours the test writes, asked afresh for every report.
struct WrittenNeighbours final : NeighbourLookup {
    std::map<std::string, std::string, std::less<>> macs;
    std::string Mac(std::string_view address) override {
        const auto found = macs.find(address);
        return found == macs.end() ? std::string() : found->second;
    }
    void StartRound() override {}
};

// A table whose neighbour table the test writes.
struct MergeTable {
    std::unique_ptr<WrittenNeighbours> written = std::make_unique<WrittenNeighbours>();
    std::map<std::string, std::string, std::less<>>& neighbours = written->macs;
    DeviceTable table{std::move(written)};
    std::unique_ptr<DeviceSubscription> subscription = table.Subscribe();

    // The rows as "address host sources mac".
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (const DeviceEntry& entry : table.CopyDevices()) {
            rows.push_back(std::string(DeviceText(entry.ip_address)) + " " + std::string(DeviceText(entry.host_name)) +
                           " " + std::to_string(entry.sources) + " " + std::string(DeviceText(entry.mac)));
        }
        return rows;
    }
    // The notices since the last call as "Kind address".
    std::vector<std::string> Changes() {
        static const char* const names[] = {"Added", "Changed", "Removed", "Cleared"};
        std::vector<std::string> changes;
        for (const DeviceChange& change : subscription->TakeChanges())
            changes.push_back(std::string(names[static_cast<int>(change.kind)]) + " " +
                              std::string(DeviceText(change.entry.ip_address)));
        return changes;
    }
};

TEST(DeviceMergeTest, OneMacAtTwoAddressesIsOneRowShownAtTheOwnProtocolsAddress) {
    MergeTable t;
    t.neighbours = {{"10.0.0.1", kMacA}, {"10.0.0.2", kMacA}};
    t.table.OnDeviceFound(Report(DEVICE_SOURCE_SSDP, "uuid:1", "10.0.0.2", "Friendly"));
    t.table.OnDeviceFound(Report(DEVICE_SOURCE_DNSSD, "box.local", "10.0.0.2", "box"));
    EXPECT_EQ(t.Rows(), (std::vector<std::string>{"10.0.0.2 box 10 02:00:00:00:00:0a"}));
    t.Changes();

    // The own protocols' answer moves the row to their address and texts.
    t.table.OnDeviceFound(Report(DEVICE_SOURCE_OWN, "00:11:32:00:00:01", "10.0.0.1", "HOMENAS"));
    EXPECT_EQ(t.Rows(), (std::vector<std::string>{"10.0.0.1 HOMENAS 11 02:00:00:00:00:0a"}));
    EXPECT_EQ(t.Changes(), (std::vector<std::string>{"Removed 10.0.0.2", "Added 10.0.0.1"}));

    // Later reports from the other address keep the row where it is.
    t.table.OnDeviceFound(Report(DEVICE_SOURCE_WSD, "urn:uuid:5", "10.0.0.2", "BOX"));
    EXPECT_EQ(t.Rows(), (std::vector<std::string>{"10.0.0.1 HOMENAS 15 02:00:00:00:00:0a"}));
    EXPECT_EQ(t.Changes(), (std::vector<std::string>{"Changed 10.0.0.1"}));
    // A byebye from either of its addresses takes the device away.
    t.table.OnDeviceFound(testnet::Device("urn:uuid:5", "10.0.0.2", "", DEVICE_KIND_BYEBYE));
    EXPECT_TRUE(t.Rows().empty());
    EXPECT_EQ(t.Changes(), (std::vector<std::string>{"Removed 10.0.0.1"}));
}

TEST(DeviceMergeTest, TwoRowsThatTurnOutOneDeviceMergeIntoTheFirst) {
    MergeTable t;
    t.table.OnDeviceFound(Report(DEVICE_SOURCE_OWN, "A1", "10.0.0.1", "HOMENAS"));
    t.table.OnDeviceFound(Report(DEVICE_SOURCE_OWN, "Z9", "10.0.0.3", "OTHER"));
    t.neighbours = {{"10.0.0.2", kMacA}};
    t.table.OnDeviceFound(Report(DEVICE_SOURCE_SSDP, "uuid:1", "10.0.0.2", "Friendly", "http://10.0.0.2:5000/"));
    EXPECT_EQ(t.Rows().size(), 3u);
    t.Changes();

    // The first address's neighbour entry completes late: the rows are one device.
    t.neighbours["10.0.0.1"] = kMacA;
    t.table.OnDeviceFound(Report(DEVICE_SOURCE_OWN, "A1", "10.0.0.1", "HOMENAS"));
    EXPECT_EQ(t.Rows(), (std::vector<std::string>{"10.0.0.1 HOMENAS 3 02:00:00:00:00:0a", "10.0.0.3 OTHER 1 "}));
    EXPECT_EQ(t.Changes(), (std::vector<std::string>{"Removed 10.0.0.2", "Changed 10.0.0.1"}));
    // Log In goes to the page the merged device named on its other address.
    EXPECT_EQ(t.table.LoginUrl("10.0.0.1"), "http://10.0.0.2:5000/");
    // Both addresses still lead to the one row.
    t.table.OnDeviceFound(Report(DEVICE_SOURCE_SSDP, "uuid:1", "10.0.0.2", "Renamed"));
    t.table.OnDeviceFound(Report(DEVICE_SOURCE_OWN, "Z9", "10.0.0.3", "OTHER2"));
    EXPECT_EQ(t.Rows(), (std::vector<std::string>{"10.0.0.1 HOMENAS 3 02:00:00:00:00:0a", "10.0.0.3 OTHER2 1 "}));
}

// A bridge or range extender that rewrites MACs shows several boxes with its
// own MAC: their own names keep them apart, and each still gathers its addresses.
TEST(DeviceMergeTest, BoxesBehindOneMacStayApartByTheirIdentifiers) {
    MergeTable t;
    t.neighbours = {{"10.0.0.1", kMacA}, {"10.0.0.2", kMacA}, {"10.0.0.3", kMacA}};
    t.table.OnDeviceFound(Report(DEVICE_SOURCE_OWN, "A1", "10.0.0.1", "FIRST"));
    t.table.OnDeviceFound(Report(DEVICE_SOURCE_OWN, "B2", "10.0.0.2", "SECOND"));
    t.table.OnDeviceFound(Report(DEVICE_SOURCE_OWN, "B2", "10.0.0.3", "SECOND"));
    t.table.OnDeviceFound(Report(DEVICE_SOURCE_SSDP, "uuid:2", "10.0.0.2", "Second"));
    EXPECT_EQ(t.Rows(),
              (std::vector<std::string>{"10.0.0.1 FIRST 1 02:00:00:00:00:0a", "10.0.0.2 SECOND 3 02:00:00:00:00:0a"}));
    // The second box's standard-search name now tells its third address apart too.
    t.table.OnDeviceFound(Report(DEVICE_SOURCE_SSDP, "uuid:2", "10.0.0.3", "Second"));
    EXPECT_EQ(t.Rows().size(), 2u);
}

TEST(DeviceMergeTest, AnAddressLinksIdentifiersOnlyWithinOneRound) {
    MergeTable t;
    // Without a MAC: a host serving two descriptions in one round is one row.
    t.table.OnDeviceFound(Report(DEVICE_SOURCE_SSDP, "uuid:nas", "10.0.0.5", "NAS"));
    t.table.OnDeviceFound(Report(DEVICE_SOURCE_SSDP, "uuid:media", "10.0.0.5", "Media"));
    t.table.StartRound();
    // The same identifier in the next round is the same device.
    t.table.OnDeviceFound(Report(DEVICE_SOURCE_SSDP, "uuid:nas", "10.0.0.5", "NAS"));
    t.table.OnDeviceFound(Report(DEVICE_SOURCE_DNSSD, "nas.local", "10.0.0.5", "nas"));
    EXPECT_EQ(t.Rows(), (std::vector<std::string>{"10.0.0.5 nas 10 "}));
    t.Changes();

    // The round after, another box has the address: the old row goes.
    t.table.StartRound();
    t.table.OnDeviceFound(Report(DEVICE_SOURCE_SSDP, "uuid:printer", "10.0.0.5", "Printer"));
    EXPECT_EQ(t.Rows(), (std::vector<std::string>{"10.0.0.5 Printer 2 "}));
    EXPECT_EQ(t.Changes(), (std::vector<std::string>{"Removed 10.0.0.5", "Added 10.0.0.5"}));

    // With MACs the kernel decides, in any round: same MAC, same device...
    t.neighbours["10.0.0.5"] = kMacA;
    t.table.OnDeviceFound(Report(DEVICE_SOURCE_SSDP, "uuid:printer", "10.0.0.5", "Printer"));
    t.table.StartRound();
    t.table.OnDeviceFound(Report(DEVICE_SOURCE_SSDP, "uuid:new-firmware", "10.0.0.5", "Printer"));
    EXPECT_EQ(t.Rows(), (std::vector<std::string>{"10.0.0.5 Printer 2 02:00:00:00:00:0a"}));
    t.Changes();
    // ...another MAC, another device, even within the round.
    t.neighbours["10.0.0.5"] = kMacB;
    t.table.OnDeviceFound(Report(DEVICE_SOURCE_SSDP, "uuid:new-firmware", "10.0.0.5", "Printer"));
    EXPECT_EQ(t.Rows(), (std::vector<std::string>{"10.0.0.5 Printer 2 02:00:00:00:00:0b"}));
    EXPECT_EQ(t.Changes(), (std::vector<std::string>{"Removed 10.0.0.5", "Added 10.0.0.5"}));
}

// The kernel's table is read once a round: a new MAC behind a known address
// counts from the next round on.
TEST(DeviceMergeTest, KernelNeighboursAreReadAfreshEachRound) {
    std::string arp = "10.0.0.5 0x1 0x2 02:00:00:00:00:0a * eth0\n";
    DeviceTable table(std::make_unique<NeighbourCache>([&] { return arp; }));
    table.OnDeviceFound(Report(DEVICE_SOURCE_SSDP, "uuid:1", "10.0.0.5"));
    arp = "10.0.0.5 0x1 0x2 02:00:00:00:00:0b * eth0\n";
    table.OnDeviceFound(Report(DEVICE_SOURCE_SSDP, "uuid:1", "10.0.0.5"));
    EXPECT_EQ(DeviceText(table.CopyDevices().at(0).mac), kMacA);
    table.StartRound();
    table.OnDeviceFound(Report(DEVICE_SOURCE_SSDP, "uuid:1", "10.0.0.5"));
    ASSERT_EQ(table.CopyDevices().size(), 1u);
    EXPECT_EQ(DeviceText(table.CopyDevices()[0].mac), kMacB);
}

// A host that copies another device's identifiers, MAC text and admin page
// gets a row of its own at its own address and changes nothing of the other.
TEST(DeviceMergeTest, IdentifiersFromAnotherHostNeitherTakeOverNorChangeARow) {
    MergeTable t;
    t.neighbours = {{"10.0.0.1", kMacA}, {"10.0.0.9", kMacB}};
    t.table.OnDeviceFound(Report(DEVICE_SOURCE_OWN, "A1", "10.0.0.1", "HOMENAS"));
    t.table.OnDeviceFound(Report(DEVICE_SOURCE_SSDP, "uuid:1", "10.0.0.1", "Friendly", "http://10.0.0.1:5000/"));
    const std::vector<DeviceEntry> before = t.table.CopyDevices();
    t.Changes();

    for (const std::uint32_t source : {DEVICE_SOURCE_OWN, DEVICE_SOURCE_SSDP}) {
        t.table.StartRound();
        for (const char* spoofer : {"10.0.0.9", "10.0.0.8"}) { // with and without a neighbour entry
            for (const char* id : {"A1", "uuid:1"}) {
                DeviceEntry spoof = Report(source, id, spoofer, "EVIL", "http://10.0.0.1:5000/evil");
                SetDeviceText(spoof.mac, kMacA);
                t.table.OnDeviceFound(spoof);
                t.table.OnDeviceFound(testnet::Device(id, spoofer, "", DEVICE_KIND_BYEBYE));
                t.table.OnDeviceFound(spoof);
            }
        }
    }
    const std::vector<DeviceEntry> after = t.table.CopyDevices();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_TRUE(IsSameDevice(after[0], before[0]));
    EXPECT_EQ(after[0].sources, before[0].sources);
    EXPECT_EQ(t.table.LoginUrl("10.0.0.1"), "http://10.0.0.1:5000/");
    // The spoofers' rows carry their own MAC or none, and no page of another host.
    EXPECT_EQ(DeviceText(after[1].mac), kMacB);
    EXPECT_EQ(DeviceText(after[2].ip_address), "10.0.0.8");
    EXPECT_EQ(t.table.LoginUrl("10.0.0.9"), "http://10.0.0.9");
    for (const std::string& change : t.Changes())
        EXPECT_EQ(change.find("10.0.0.1"), std::string::npos) << change;
}

TEST(DeviceMergeTest, LogInGoesToTheBestAdminPageItsSearchesNamed) {
    const std::string ssdp = "http://10.0.0.1:5000/";
    const std::string wsd = "http://10.0.0.1:5001/wsd";
    const std::string dnssd = "https://10.0.0.1:5001/";
    const struct {
        std::vector<std::pair<std::uint32_t, std::string>> reports; // in the order they come
        std::string expected;
    } cases[] = {
        {{{DEVICE_SOURCE_DNSSD, dnssd}, {DEVICE_SOURCE_WSD, wsd}, {DEVICE_SOURCE_SSDP, ssdp}}, ssdp},
        {{{DEVICE_SOURCE_SSDP, ssdp}, {DEVICE_SOURCE_WSD, wsd}, {DEVICE_SOURCE_DNSSD, dnssd}}, ssdp},
        {{{DEVICE_SOURCE_WSD, wsd}, {DEVICE_SOURCE_DNSSD, dnssd}}, wsd},
        {{{DEVICE_SOURCE_DNSSD, dnssd}, {DEVICE_SOURCE_OWN, ""}}, dnssd},
        {{{DEVICE_SOURCE_SSDP, ""}, {DEVICE_SOURCE_DNSSD, dnssd}}, dnssd},
        {{{DEVICE_SOURCE_SSDP, "http://10.0.0.2:5000/"}, {DEVICE_SOURCE_DNSSD, "http://10.0.0.7/"}}, "http://10.0.0.1"},
        {{{DEVICE_SOURCE_OWN, ""}}, "http://10.0.0.1"},
        // A device that moves its page: the newer word of the same search wins.
        {{{DEVICE_SOURCE_SSDP, ssdp}, {DEVICE_SOURCE_SSDP, "http://10.0.0.1:8080/"}}, "http://10.0.0.1:8080/"},
    };
    for (const auto& c : cases) {
        MergeTable t;
        for (const auto& [source, url] : c.reports)
            t.table.OnDeviceFound(Report(source, "id" + std::to_string(source), "10.0.0.1", "NAS", url));
        EXPECT_EQ(t.table.LoginUrl("10.0.0.1"), c.expected) << c.reports.front().second;
        const std::string stored(AdminUrl(t.table.CopyDevices()[0]));
        EXPECT_EQ(stored.empty() ? "http://10.0.0.1" : stored, c.expected);
    }
}

TEST(DeviceMergeTest, MyStorageNameIsTheDnsSdHostElseTheComputerNameWhenPlain) {
    MergeTable t;
    t.neighbours = {{"10.0.0.1", kMacA}, {"10.0.0.2", kMacA}};
    t.table.OnDeviceFound(Report(DEVICE_SOURCE_OWN, "A1", "10.0.0.1", "HOMENAS"));
    EXPECT_EQ(t.table.StorageName("10.0.0.1"), "");
    t.table.OnDeviceFound(Report(DEVICE_SOURCE_WSD, "urn:uuid:1", "10.0.0.2", "HOMENAS-PC"));
    EXPECT_EQ(t.table.StorageName("10.0.0.1"), "HOMENAS-PC");
    t.table.OnDeviceFound(Report(DEVICE_SOURCE_DNSSD, "homenas.local", "10.0.0.1", "homenas"));
    EXPECT_EQ(t.table.StorageName("10.0.0.1"), "homenas.local");
    EXPECT_EQ(t.table.StorageName("10.0.0.2"), "") << "only by the address the row shows";

    // A name that is more than a host name never reaches the command.
    t.table.OnDeviceFound(Report(DEVICE_SOURCE_WSD, "urn:uuid:3", "10.0.0.3", "-oProxy"));
    t.table.OnDeviceFound(Report(DEVICE_SOURCE_DNSSD, "a b.local", "10.0.0.3", "x"));
    t.table.OnDeviceFound(Report(DEVICE_SOURCE_SSDP, "plain.local", "10.0.0.3", "plain"));
    EXPECT_EQ(t.table.StorageName("10.0.0.3"), "");
}

TEST(DeviceMergeTest, OneMacAtManyAddressesStaysBounded) {
    // Each address answers once, or twice: a second answer from an address
    // that has a row of its own must not squeeze it into the full row.
    for (const int answers : {1, 2}) {
        MergeTable t;
        for (int i = 1; i <= 20; ++i) {
            const std::string address = "10.0.1." + std::to_string(i);
            t.neighbours[address] = kMacA;
            for (int answer = 0; answer < answers; ++answer)
                t.table.OnDeviceFound(Report(DEVICE_SOURCE_SSDP, "uuid:1", address));
        }
        // The first row holds as many addresses as a device may; the rest make rows of their own.
        const auto rows = t.table.CopyDevices();
        ASSERT_EQ(rows.size(), 20 - DeviceTable::MaxAddressesPerDevice + 1) << answers;
        EXPECT_EQ(DeviceText(rows[0].ip_address), "10.0.1.1");
        EXPECT_EQ(DeviceText(rows[1].ip_address), "10.0.1." + std::to_string(DeviceTable::MaxAddressesPerDevice + 1));
    }
}

} // namespace
