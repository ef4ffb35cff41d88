#include "discovery/SearchCoordinator.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/udp.hpp>

#include <algorithm>
#include <chrono>
#include <thread>

#include "tests/discovery/DiscoveryTestSupport.h"
#include "tests/discovery/PrivateNetwork.h"

namespace {

using namespace std::chrono_literals;

bool HasOtherSources(const SearchCoordinator& coordinator) {
    return std::any_of(coordinator.Workers().begin(), coordinator.Workers().end(),
                       [](const SearchThreadItem& item) { return item.search->source != DEVICE_SOURCE_OWN; });
}

bool PortIsFree(int port) {
    boost::asio::io_context io;
    boost::asio::ip::udp::socket socket(io, boost::asio::ip::udp::v4());
    boost::system::error_code error;
    socket.bind({boost::asio::ip::address_v4::any(), static_cast<unsigned short>(port)}, error);
    return !error;
}

// The window turns the other protocols' searches on and off while a cycle's
// repeats are being sent from the coordinator's own thread.
TEST(SearchCoordinatorTest, OtherSourcesTurnOnAndOffWhileRunning) {
    REQUIRE_PRIVATE_NETWORK();
    testnet::FoundDevices found;
    SearchCoordinator coordinator;
    coordinator.FindDeviceCallback = &testnet::FoundDevices::Callback;
    coordinator.StartSearchDevice();
    EXPECT_FALSE(HasOtherSources(coordinator));

    coordinator.SendSearchDeviceCommand(); // its repeats run during the switching
    for (int round = 0; round < 5; ++round) {
        coordinator.SetStandardSources(true);
        ASSERT_TRUE(HasOtherSources(coordinator));
        EXPECT_TRUE(coordinator.Workers().back().worker->IsListening());
        coordinator.SendSearchCommandToAll();
        std::this_thread::sleep_for(50ms);
        coordinator.SetStandardSources(false);
        EXPECT_FALSE(HasOtherSources(coordinator));
        EXPECT_TRUE(PortIsFree(discovery::StandardSearchPort)) << "a stopped search lets its port go";
    }
    coordinator.SetStandardSources(true);
    coordinator.ExitSearchDevice();
    EXPECT_TRUE(coordinator.WaitUntilStopped(2s));
}

} // namespace
