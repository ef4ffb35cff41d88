#include <poll.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "discovery/Discovery.h"
#include "discovery/DiscoveryLog.h"
#include "discovery/Protocol.h"
#include "discovery/SearchCoordinator.h"
#include "tests/discovery/DiscoveryTestSupport.h"
#include "tests/discovery/PrivateNetwork.h"

namespace {

using namespace std::chrono_literals;

// The program's own start and stop, on the process-wide table and
// coordinator, while a device floods the discovery ports.
TEST(InitDeviceTableTest, StartsEverythingInOrderAndStopsInTimeDuringAFlood) {
    REQUIRE_PRIVATE_NETWORK();
    ASSERT_TRUE(testnet::RunIp({"addr", "replace", "192.168.1.40/32", "dev", "lo"}));
    SetDiscoveryLog("/tmp/should-be-switched-off");
    DeviceTable& table = GetDeviceTable();
    const auto subscription = table.Subscribe();

    // Answers already on their way while the workers start must reach the table:
    // the callback is installed before any worker receives.
    std::atomic<bool> flooding{true};
    std::atomic<long> sent{0};
    std::thread device([&] {
        const std::string reply = testnet::BroadcastReply("id=FLOOD&host=NAS-F");
        while (flooding) {
            testnet::SendUdp(reply, "127.0.0.1", discovery::BroadcastPort, "192.168.1.40");
            ++sent;
        }
    });
    InitDeviceTable(table);
    EXPECT_FALSE(LogEnabled) << "the log is off unless an operator asks for it";
    SearchCoordinator& coordinator = GetSearchCoordinator();
    EXPECT_EQ(coordinator.FindDeviceCallback, &OnDeviceFound);
    EXPECT_TRUE(coordinator.bMultiCommand);
    ASSERT_GE(coordinator.Workers().size(), 2u);
    EXPECT_TRUE(coordinator.Workers()[0].worker->IsListening());
    EXPECT_TRUE(coordinator.Workers()[1].worker->IsListening());

    pollfd wait{subscription->WakeFd(), POLLIN, 0};
    ASSERT_EQ(::poll(&wait, 1, 3000), 1);
    ASSERT_EQ(table.CopyDevices().size(), 1u);
    EXPECT_EQ(DeviceText(table.CopyDevices()[0].device_id), "FLOOD");

    // The exit does not wait for the flood to end.
    SendSearchDeviceCommand();
    const auto begin = std::chrono::steady_clock::now();
    ExitSearchDevice();
    EXPECT_TRUE(WaitSearchDeviceStopped(2000ms));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 2000ms);
    for (const SearchThreadItem& item : coordinator.Workers())
        EXPECT_FALSE(item.worker->IsListening());
    flooding = false;
    device.join();
    EXPECT_GT(sent, 0);
}

} // namespace
