/*
 * Runs SsdpSearch workers and the coordinator over loopback in the private namespace, with
 * multicast routed through lo. The tests send datagrams as a simulated device and check the
 * entries, handles, ports and log lines that the CoordinatorTest fixture collects. The multicast
 * worker joins the group on 1900. Per-address workers take 1530 and move up on taken ports, and
 * the coordinator spaces them 20 ports apart. The later tests push those rules to their limits:
 * taken ports, no retry, hundreds of addresses, the top of the port range, and scarce descriptors.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include <boost/asio/ip/multicast.hpp>

#include "discovery/DeviceTable.h"
#include "discovery/Protocol.h"
#include "discovery/SearchCoordinator.h"
#include "discovery/LocalInterfaces.h"
#include "discovery/SsdpSearch.h"
#include "tests/discovery/DiscoveryTestSupport.h"
#include "tests/discovery/PrivateNetwork.h"

namespace {

using boost::asio::ip::udp;
using testnet::SendUdp;

// Has the three headers the parser needs: LOCATION, SERVER with the mark, and USN.
const std::string Response =
    "HTTP/1.1 200 OK\r\n"
    "LOCATION: http://192.168.1.30:8080/desc.xml\r\n"
    "SERVER: NUXA/2.1, UPnP/1.0, VendorA/NAS-1/HD100/rev2/b\r\n"
    "USN: uuid:0011-22::upnp:rootdevice\r\n\r\n";

// id lets a test send a distinct last message and wait for it.
std::string Notify(const std::string& nts, const std::string& id = "0011-22") {
    return "NOTIFY * HTTP/1.1\r\nHOST: 239.143.255.250:1900\r\nNT: upnp:rootdevice\r\nNTS: " + nts +
           "\r\nSERVER: NUXA/2.1, UPnP/1.0, VendorA/NAS-1/HD100\r\nUSN: uuid:" + id + "::upnp:rootdevice\r\n\r\n";
}

// The simulated device's own address; loopback addresses are never listed.
const std::string DeviceAddress = "192.168.1.30";

// Loopback carries the group and the device's address in the private namespace.
void RequireLoopbackMulticast() {
    ASSERT_TRUE(testnet::RunIp({"link", "set", "lo", "multicast", "on"}));
    ASSERT_TRUE(testnet::RunIp({"route", "replace", "224.0.0.0/4", "dev", "lo"}));
    // A /32 on lo lets datagrams be sent from the device address.
    ASSERT_TRUE(testnet::RunIp({"addr", "replace", DeviceAddress + "/32", "dev", "lo"}));
}

// A device's socket on the group port, sharing it with the worker.
struct GroupListener {
    // Address reuse is set before the bind, so the listener and the worker share port 1900.
    GroupListener() : socket(io, udp::v4()) {
        socket.set_option(boost::asio::socket_base::reuse_address(true));
        socket.set_option(
            boost::asio::ip::multicast::join_group(boost::asio::ip::make_address_v4(discovery::MulticastGroup)));
        socket.bind(udp::endpoint(udp::v4(), discovery::SsdpPort));
        timeval limit{2, 0};
        // A 2-second receive timeout means a missing search shows up as an empty string instead of
        // a hang.
        setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
    // The next datagram that is not a device message, with its sender.
    std::string Receive(udp::endpoint& sender) {
        std::array<char, 2048> buffer{};
        boost::system::error_code error;
        const std::size_t length = socket.receive_from(boost::asio::buffer(buffer), sender, 0, error);
        // Any error, the timeout included, gives an empty string.
        return error ? std::string() : std::string(buffer.data(), length);
    }
    boost::asio::io_context io;
    udp::socket socket;
};

class SsdpSearchTest : public testnet::CoordinatorTest {
protected:
    void SetUp() override {
        CoordinatorTest::SetUp();
        // After a skip, the ip commands would run outside any private namespace, so they are left
        // out.
        if (!IsSkipped())
            RequireLoopbackMulticast();
    }
};

// The group search joins the multicast group. The address search does not.
std::unique_ptr<Search> GroupSearch() { return std::make_unique<SsdpSearch>(SsdpSearch::Membership::Group); }
std::unique_ptr<Search> AddressSearch() { return std::make_unique<SsdpSearch>(SsdpSearch::Membership::None); }

TEST_F(SsdpSearchTest, SearchGoesToTheGroupFromPort1900AndOwnEchoIsDropped) {
    auto device = std::make_unique<GroupListener>();
    testnet::SearchWorker group(GroupSearch(), "", discovery::SsdpPort);
    ASSERT_TRUE(group.worker.IsListening());
    // 0 means the search was sent.
    EXPECT_EQ(group.worker.SendSearchCommand(), 0);

    udp::endpoint sender;
    // The request arrives exactly as the protocol's text, and it is sent from port 1900 itself.
    EXPECT_EQ(device->Receive(sender), discovery::SsdpSearchRequest);
    EXPECT_EQ(sender.port(), discovery::SsdpPort);
    // The worker alone holds the port now, so the answer cannot go elsewhere.
    device.reset();
    // Sent from DeviceAddress, so the sender matches the LOCATION host.
    SendUdp(Response, "127.0.0.1", discovery::SsdpPort, DeviceAddress);
    ASSERT_TRUE(found.WaitFor(1));
    // Gives any second entry time to arrive before the count is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(found.Entries().size(), 1u) << "the looped-back request carries no mark";
    EXPECT_EQ(DeviceText(found.Entries()[0].device_id), "0011-22");
    const std::string text = log.Text();
    EXPECT_NE(text.find("SendThread 1900 : Add To Multicast Group Info *["), std::string::npos);
    EXPECT_NE(text.find("SendThread 1900 : Send Search Device Command  *["), std::string::npos);
}

TEST_F(SsdpSearchTest, ResponseBecomesAnEntryOfKind1) {
    testnet::SearchWorker group(GroupSearch(), "", discovery::SsdpPort);
    SendUdp(Response, "127.0.0.1", discovery::SsdpPort, DeviceAddress);
    ASSERT_TRUE(found.WaitFor(1));
    const DeviceEntry entry = found.Entries()[0];
    EXPECT_EQ(DeviceText(entry.device_id), "0011-22");
    EXPECT_EQ(DeviceText(entry.ip_address), "192.168.1.30");
    EXPECT_EQ(DeviceText(entry.os_version), "2.1");
    EXPECT_EQ(DeviceText(entry.vendor), "VendorA");
    EXPECT_EQ(DeviceText(entry.host_name), "NAS-1");
    EXPECT_EQ(DeviceText(entry.product), "HD100");
    EXPECT_EQ(DeviceText(entry.extra_info), "rev2/b");
    EXPECT_EQ(entry.kind, DEVICE_KIND_RESPONSE);
    // Each entry's handle is the port of the worker that received it.
    EXPECT_EQ(found.Handles()[0], 1900);
    EXPECT_NE(log.Text().find("SendThread 1900 : Handle Mulitcast Recive Information Success, type = 1 *["),
              std::string::npos);
}

// A LOCATION naming another host never reaches that host's row: the entry
// carries the sender's address.
TEST_F(SsdpSearchTest, ALocationNamingAnotherHostTakesTheSendersAddress) {
    testnet::SearchWorker group(GroupSearch(), "", discovery::SsdpPort);
    for (const char* named : {"192.168.1.31", "127.0.0.1"}) {
        std::string forged = Response;
        forged.replace(forged.find("192.168.1.30"), 12, named);
        SendUdp(forged, "127.0.0.1", discovery::SsdpPort, DeviceAddress);
    }
    ASSERT_TRUE(found.WaitFor(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Once the sender's address replaces the named host, the second message is identical to the
    // first and is dropped as a repeat.
    ASSERT_EQ(found.Entries().size(), 1u) << "the second is a repeat of the first";
    EXPECT_EQ(DeviceText(found.Entries()[0].ip_address), DeviceAddress);
    EXPECT_NE(log.Text().find("SendThread 1900 : Location Host 192.168.1.31 Is Not The Sender 192.168.1.30"),
              std::string::npos);
}

TEST_F(SsdpSearchTest, AliveAddsAndByebyeRemovesThroughTheGroup) {
    testnet::SearchWorker group(GroupSearch(), "", discovery::SsdpPort);
    DeviceTable table;
    SendUdp(Notify("ssdp:alive"), discovery::MulticastGroup, discovery::SsdpPort, DeviceAddress);
    ASSERT_TRUE(found.WaitFor(1));
    // The table receives the entry by hand, just as the coordinator would pass it on.
    table.OnDeviceFound(found.Entries()[0]);
    ASSERT_EQ(table.CopyDevices().size(), 1u);
    EXPECT_EQ(DeviceText(table.CopyDevices()[0].ip_address), DeviceAddress);

    // The same strings with another kind are news, not a repeat.
    SendUdp(Notify("ssdp:byebye"), discovery::MulticastGroup, discovery::SsdpPort, DeviceAddress);
    ASSERT_TRUE(found.WaitFor(2));
    EXPECT_EQ(found.Entries()[1].kind, DEVICE_KIND_BYEBYE);
    table.OnDeviceFound(found.Entries()[1]);
    // A byebye for the same device removes its row.
    EXPECT_TRUE(table.CopyDevices().empty());
}

TEST_F(SsdpSearchTest, IdenticalMessagesAreHandedOnInTurn) {
    testnet::SearchWorker group(GroupSearch(), "", discovery::SsdpPort);
    for (int i = 0; i < 3; ++i)
        SendUdp(Notify("ssdp:alive"), "127.0.0.1", discovery::SsdpPort);
    SendUdp(Notify("ssdp:alive", "marker"), "127.0.0.1", discovery::SsdpPort);
    ASSERT_TRUE(found.WaitForId("marker"));
    // Of the three identical messages, only the first and third become entries, so a repeat is not
    // suppressed for ever.
    EXPECT_EQ(found.Entries().size(), 3u) << "first, third and the marker";
    EXPECT_NE(log.Text().find("SendThread 1900 : Handle Mulitcast Recive Information Fail : Old Device, type = 2 *["),
              std::string::npos);
}

TEST_F(SsdpSearchTest, ExitLeavesTheGroupOnlyForTheMulticastWorker) {
    testnet::SearchWorker multicast(GroupSearch(), "", discovery::SsdpPort);
    testnet::SearchWorker perAddress(AddressSearch(), "127.0.0.1", 1530, true);
    multicast.worker.Exit();
    perAddress.worker.Exit();
    multicast.worker.WaitUntilStopped();
    perAddress.worker.WaitUntilStopped();
    const std::string text = log.Text();
    EXPECT_NE(text.find("SendThread 1900 : Leave To Multicast Group Info *["), std::string::npos);
    EXPECT_EQ(text.find("SendThread 1530 : Leave"), std::string::npos);
    EXPECT_EQ(text.find("SendThread 1530 : Add To Multicast"), std::string::npos);
    EXPECT_NE(text.find("SendThread 1530 : Exit Search Device Tread , bExitSock : 1  *["), std::string::npos);
}

// Sockets holding ports [first, last] on any address.
std::vector<std::unique_ptr<udp::socket>> HoldPorts(boost::asio::io_context& io, int first, int last) {
    std::vector<std::unique_ptr<udp::socket>> held;
    for (int port = first; port <= last; ++port) {
        held.push_back(std::make_unique<udp::socket>(io, udp::endpoint(udp::v4(), static_cast<unsigned short>(port))));
    }
    return held;
}

TEST_F(SsdpSearchTest, TakenPortsMoveThePerAddressWorkerOn) {
    boost::asio::io_context io;
    {
        const auto held = HoldPorts(io, 1530, 1535);
        testnet::SearchWorker perAddress(AddressSearch(), "127.0.0.1", 1530, true);
        EXPECT_TRUE(perAddress.worker.IsListening());
        // 1530 to 1535 are held, so the sixth try lands on 1536.
        EXPECT_EQ(perAddress.worker.Port(), 1536);
        EXPECT_NE(
            log.Text().find("SendThread 1536 : Test Create Search Device Work Thread, testCount = 6, port = 1536  "),
            std::string::npos);
    }
    const auto held = HoldPorts(io, 1530, 1550);
    testnet::SearchWorker perAddress(AddressSearch(), "127.0.0.1", 1530, true);
    // 1530 to 1550 are held. After 20 tries the worker stops at 1550 without a socket, and there
    // is never a 21st try.
    EXPECT_FALSE(perAddress.worker.IsListening());
    EXPECT_EQ(perAddress.worker.Port(), 1550);
    const std::string text = log.Text();
    EXPECT_NE(text.find("testCount = 20, port = 1550  "), std::string::npos);
    EXPECT_EQ(text.find("testCount = 21"), std::string::npos);
    EXPECT_NE(text.find("SendThread 1550 : Handle Create Search Device Work Thread Error  *["), std::string::npos);
}

TEST_F(SsdpSearchTest, WithoutRetryTheMulticastWorkerStaysDown) {
    boost::asio::io_context io;
    // No address sharing here, so the worker cannot share 1901.
    udp::socket holder(io, udp::endpoint(udp::v4(), 1901)); // no address sharing
    testnet::SearchWorker group(GroupSearch(), "", 1901);
    EXPECT_FALSE(group.worker.IsListening());
    // A group worker does not move to another port, so it stays down on 1901 and its send logs an
    // error.
    EXPECT_EQ(group.worker.Port(), 1901);
    group.worker.SendSearchCommand();
    EXPECT_NE(log.Text().find("SendThread 1901 : Send Search Device Error : "), std::string::npos);
}

TEST_F(SsdpSearchTest, OnlyLoopbackGivesTwoWorkers) {
    coordinator.StartSearchDevice();
    ASSERT_EQ(coordinator.Workers().size(), 2u);
    // Only the DHCP-port worker and the group worker exist, because loopback addresses get no
    // per-address worker.
    EXPECT_EQ(coordinator.Workers()[0].worker->Port(), 67);
    EXPECT_EQ(coordinator.Workers()[1].worker->Port(), 1900);
}

// Two interfaces with three addresses; the third appears between cycles.
TEST_F(SsdpSearchTest, OneWorkerPerLocalAddressInOrderAndPorts) {
    ASSERT_TRUE(testnet::RunIp({"link", "add", "nimA", "type", "veth", "peer", "name", "nimB"}));
    ASSERT_TRUE(testnet::RunIp({"addr", "add", "192.168.1.20/24", "dev", "nimA"}));
    ASSERT_TRUE(testnet::RunIp({"addr", "add", "10.0.0.5/24", "dev", "nimB"}));
    ASSERT_TRUE(testnet::RunIp({"link", "set", "nimA", "up"}));
    ASSERT_TRUE(testnet::RunIp({"link", "set", "nimB", "up"}));
    // The kernel's order: by interface (the peer nimB is made before nimA),
    // then by address.
    std::vector<std::string> addresses;
    GetLocalIPList(addresses);
    ASSERT_EQ(addresses, (std::vector<std::string>{"10.0.0.5", "192.168.1.20"}));

    // Turns on one search worker per local address.
    coordinator.bMultiCommand = true;
    coordinator.StartSearchDevice();
    coordinator.SendSearchDeviceCommand(); // finds every address served
    const auto& workers = coordinator.Workers();
    ASSERT_EQ(workers.size(), 4u);
    EXPECT_EQ(workers[2].localAddress, addresses[0]);
    EXPECT_EQ(workers[2].worker->Port(), 1530);
    EXPECT_EQ(workers[3].localAddress, addresses[1]);
    // Per-address workers are 20 ports apart: 1530, then 1550.
    EXPECT_EQ(workers[3].worker->Port(), 1550);

    ASSERT_TRUE(testnet::RunIp({"addr", "add", "172.16.0.7/24", "dev", "nimB"}));
    // An address that appeared since the last cycle gets its worker on the next send, on the next
    // port, 1570.
    coordinator.SendSearchDeviceCommand();
    // workers refers to the coordinator's own list, so the new worker is visible through it.
    ASSERT_EQ(workers.size(), 5u);
    EXPECT_EQ(workers[4].localAddress, "172.16.0.7");
    EXPECT_EQ(workers[4].worker->Port(), 1570);

    // An answer to the second address's search reaches only its worker; an
    // announcement to the group reaches only the multicast worker.
    SendUdp(Response, addresses[1], 1550);
    ASSERT_TRUE(found.WaitFor(1));
    SendUdp(Notify("ssdp:alive"), discovery::MulticastGroup, discovery::SsdpPort, "127.0.0.1");
    ASSERT_TRUE(found.WaitFor(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The answer reached only the 1550 worker, and the announcement reached only the 1900 worker.
    EXPECT_EQ(found.Handles(), (std::vector<int>{1550, 1900}));
    EXPECT_EQ(found.Entries()[0].kind, DEVICE_KIND_RESPONSE);
}

// Hosts with containers or many VLANs have hundreds of addresses: every one
// gets its search within the usual 1024 descriptors, the ports stop short of
// 65535, and a search that cannot have a socket is skipped, never fatal.
TEST_F(SsdpSearchTest, HundredsOfLocalAddressesUnderTheUsualDescriptorLimit) {
    constexpr int Addresses = 300;
    // The process id keeps concurrent runs from sharing one batch file.
    const std::string batch = "/tmp/nimbrel-test-addresses-" + std::to_string(getpid());
    {
        std::ofstream file(batch);
        file << "link add nimD type veth peer name nimE\nlink set nimD up\n";
        for (int i = 0; i < Addresses; ++i)
            file << "addr add 10.50." << i / 250 << "." << 1 + i % 250 << "/32 dev nimD\n";
    }
    ASSERT_TRUE(testnet::RunIp({"-batch", batch}));
    std::remove(batch.c_str());

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit limit = saved;
    // Only the soft limit drops, so it can be raised back to the saved value later.
    limit.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    {
        SearchCoordinator many;
        many.FindDeviceCallback = &testnet::FoundDevices::Callback;
        many.StartSearchDevice();
        std::vector<std::string> addresses;
        GetLocalIPList(addresses); // other tests in this process may have added some
        ASSERT_GE(addresses.size(), static_cast<std::size_t>(Addresses));
        // One worker per local address plus the two fixed ones, and each must have its socket
        // within 1024 descriptors.
        ASSERT_EQ(many.Workers().size(), 2u + addresses.size());
        for (const SearchThreadItem& item : many.Workers())
            EXPECT_TRUE(item.worker->IsListening()) << item.localAddress;
        many.SendSearchDeviceCommand();
        many.ExitSearchDevice();
        EXPECT_TRUE(many.WaitUntilStopped(std::chrono::seconds(5)));
    }
    {
        // Near the top of the port range the searches stop with a log line.
        SearchCoordinator high;
        high.FindDeviceCallback = &testnet::FoundDevices::Callback;
        // The first per-address worker starts at 65000.
        high.NextMultiCommandPort = 65000;
        high.StartSearchDevice();
        for (const SearchThreadItem& item : high.Workers())
            EXPECT_LE(item.worker->Port(), 65535);
        // The formula allows start ports up to 65515, so the ports run 65000, 65020, ..., 65500.
        // That is (65535 - 20 - 65000) / 20 + 1 = 26 per-address workers, and the remaining
        // addresses get a log line.
        EXPECT_EQ(high.Workers().size(), 2u + (65535 - 20 - 65000) / 20 + 1) << "65000, 65020, ... 65500";
        EXPECT_NE(log.Text().find("No Port Left For Local IP 10.50."), std::string::npos);
    }
    {
        // Too few descriptors for all: the rest are skipped with their reason.
        limit.rlim_cur = 128;
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
        SearchCoordinator scarce;
        scarce.FindDeviceCallback = &testnet::FoundDevices::Callback;
        scarce.StartSearchDevice();
        // The limit is restored at once, so nothing after StartSearchDevice runs short of
        // descriptors.
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
        // The fixed workers come first and still get sockets, while the last per-address worker is
        // skipped.
        EXPECT_TRUE(scarce.Workers()[1].worker->IsListening());
        EXPECT_FALSE(scarce.Workers().back().worker->IsListening());
        EXPECT_NE(log.Text().find("No Socket Or Thread Left, Search Skipped"), std::string::npos);
    }
    setrlimit(RLIMIT_NOFILE, &saved);
}

} // namespace
