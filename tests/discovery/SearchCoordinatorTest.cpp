/*
 * Tests the SearchCoordinator turning the standard protocols' searches on and off while it runs,
 * inside the private network namespace. The tests read the coordinator's worker list to see which
 * searches exist. Found devices go to testnet::FoundDevices through the coordinator's callback.
 */
#include "discovery/SearchCoordinator.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/udp.hpp>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <string_view>
#include <thread>

#include "tests/discovery/DiscoveryTestSupport.h"
#include "tests/discovery/PrivateNetwork.h"

namespace {

using namespace std::chrono_literals;

// True when any worker runs a search whose source is not DEVICE_SOURCE_OWN, which is how the tests
// tell that the standard sources are on.
bool HasOtherSources(const SearchCoordinator& coordinator) {
    return std::any_of(coordinator.Workers().begin(), coordinator.Workers().end(),
                       [](const SearchThreadItem& item) { return item.search->source != DEVICE_SOURCE_OWN; });
}

// Binds a UDP socket to the port on every address and closes it on return. A bind error means
// another socket still holds the port.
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
    // Starting alone brings up only the coordinator's own searches.
    EXPECT_FALSE(HasOtherSources(coordinator));

    coordinator.SendSearchDeviceCommand(); // its repeats run during the switching
    for (int round = 0; round < 5; ++round) {
        coordinator.SetStandardSources(true);
        ASSERT_TRUE(HasOtherSources(coordinator));
        // The most recently added worker, at the back of the list, must already have its socket
        // when SetStandardSources returns.
        EXPECT_TRUE(coordinator.Workers().back().worker->IsListening());
        coordinator.SendSearchCommandToAll();
        std::this_thread::sleep_for(50ms);
        coordinator.SetStandardSources(false);
        EXPECT_FALSE(HasOtherSources(coordinator));
        // Checked right after switching off, with no wait, so the port has to be released before
        // SetStandardSources(false) returns.
        EXPECT_TRUE(PortIsFree(discovery::StandardSearchPort)) << "a stopped search lets its port go";
    }
    // The sources are on again when the coordinator exits, so shutdown also has to stop the
    // standard workers.
    coordinator.SetStandardSources(true);
    coordinator.ExitSearchDevice();
    EXPECT_TRUE(coordinator.WaitUntilStopped(2s));
}

// A device that keeps its description's connection open and silent must not
// hold up the window that turns the other searches off until the fetch times out.
TEST(SearchCoordinatorTest, TurningOtherSourcesOffCancelsTheirFetches) {
    REQUIRE_PRIVATE_NETWORK();
    // Puts the device address on loopback so the acceptor can bind it and the coordinator's fetch
    // can connect to it.
    ASSERT_TRUE(testnet::RunIp({"addr", "replace", "192.168.7.2/32", "dev", "lo"}));
    const auto device = boost::asio::ip::make_address_v4("192.168.7.2");
    boost::asio::io_context io;
    // Its connections wait in the backlog, never answered.
    boost::asio::ip::tcp::acceptor silent(io, {device, 8080});
    testnet::FoundDevices found;
    SearchCoordinator coordinator;
    coordinator.FindDeviceCallback = &testnet::FoundDevices::Callback;
    coordinator.StartSearchDevice();
    coordinator.SetStandardSources(true);
    // Finds the SSDP worker so the forged answer can be sent to its port.
    const auto standard =
        std::find_if(coordinator.Workers().begin(), coordinator.Workers().end(),
                     [](const SearchThreadItem& item) { return item.search->source == DEVICE_SOURCE_SSDP; });
    ASSERT_NE(standard, coordinator.Workers().end());
    // The answer is sent from the device address, so the sender matches the LOCATION host that the
    // fetch connects to.
    boost::asio::ip::udp::socket answer(io, {device, 0});
    answer.send_to(boost::asio::buffer(std::string_view("HTTP/1.1 200 OK\r\nLOCATION: http://192.168.7.2:8080/d.xml\r\n"
                                                        "USN: uuid:slow\r\n\r\n")),
                   {device, static_cast<unsigned short>(standard->worker->Port())});
    // On a listening socket, POLLIN means a connection is waiting. That proves the coordinator
    // began fetching the description.
    pollfd waiting{silent.native_handle(), POLLIN, 0};
    ASSERT_EQ(::poll(&waiting, 1, 2000), 1) << "no fetch started";

    const auto start = std::chrono::steady_clock::now();
    coordinator.SetStandardSources(false);
    // The fetch would otherwise hang until its own timeout, so stopping within a second shows it
    // was cancelled.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    coordinator.ExitSearchDevice();
    EXPECT_TRUE(coordinator.WaitUntilStopped(2s));
}

} // namespace
