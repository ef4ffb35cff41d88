/*
 * Tests CSearchDeviceThread's receive loop, its shutdown and its socket on port 1530, inside the
 * private namespace. RecordingSearch takes the protocol's place: it records every datagram the
 * loop hands to Accept, under its own lock, and wakes waiters. Each test calls Start to make a
 * fresh worker and then reads the recorded lengths, terminators and senders under search.lock.
 */
#include "discovery/SearchDeviceThread.h"

#include <fcntl.h>
#include <netinet/in.h>

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include <boost/asio/ip/udp.hpp>

#include "discovery/Search.h"
#include "tests/discovery/DiscoveryTestSupport.h"
#include "tests/discovery/PrivateNetwork.h"

namespace {

using namespace std::chrono_literals;
using boost::asio::ip::udp;

// Records what the receive loop hands to the protocol; accepts nothing.
class RecordingSearch : public Search {
public:
    RecordingSearch() : Search("Recording", DEVICE_SOURCE_OWN) {}
    std::vector<SearchRequest> Requests(int) override { return {}; }
    // Reads data[length], so it relies on the loop putting a zero byte just past each datagram.
    // Returning false means no datagram ever becomes a device.
    bool Accept(const char* data, std::size_t length, const std::string& sender, int, DeviceEntry&) override {
        std::lock_guard guard(lock);
        lengths.push_back(length);
        terminated.push_back(data[length] == '\0');
        senders.push_back(sender);
        // Wakes WaitFor, which checks the count again under the same lock.
        changed.notify_all();
        return false;
    }

    bool WaitFor(std::size_t count) {
        std::unique_lock guard(lock);
        // Gives up after 3 seconds and returns false, so a lost datagram fails the test instead of
        // hanging it.
        return changed.wait_for(guard, 3s, [&] { return lengths.size() >= count; });
    }
    std::size_t Count() {
        std::lock_guard guard(lock);
        return lengths.size();
    }

    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::size_t> lengths;
    std::vector<bool> terminated;
    std::vector<std::string> senders;
};

constexpr int Port = 1530;

class SearchDeviceThreadTest : public ::testing::Test {
protected:
    // GTEST_SKIP inside SetUp skips the test body as well, so no test runs outside the private
    // namespace.
    void SetUp() override { REQUIRE_PRIVATE_NETWORK(); }
    CSearchDeviceThread& Start() {
        // Assigning to worker destroys any earlier worker before Init binds the port. That lets
        // repeated Start calls reuse 1530.
        worker = std::make_unique<CSearchDeviceThread>(io, search, [](const DeviceEntry&, int) {});
        worker->Init("", Port, false);
        return *worker;
    }
    boost::asio::io_context io;
    RecordingSearch search;
    std::unique_ptr<CSearchDeviceThread> worker;
};

// Of the first five datagrams, 2000 and 1025 bytes exceed 1024 and the empty one is dropped, so
// only 1024 and "z" arrive. With the 40 short ones that makes 42, in send order.
TEST_F(SearchDeviceThreadTest, HandsOnDatagramsOf1To1024BytesOnly) {
    ASSERT_TRUE(Start().IsListening());
    // More than one receive batch, so batches follow each other cleanly.
    for (const std::string& datagram :
         {std::string(2000, 'x'), std::string(1025, 'x'), std::string(1024, 'y'), std::string(), std::string("z")}) {
        testnet::SendUdp(datagram, "127.0.0.1", Port);
    }
    // Forty more datagrams make the loop receive more than one batch.
    for (int i = 0; i < 40; ++i)
        testnet::SendUdp("n" + std::to_string(i), "127.0.0.1", Port);
    ASSERT_TRUE(search.WaitFor(42));
    std::lock_guard guard(search.lock);
    EXPECT_EQ(search.lengths[0], 1024u);
    EXPECT_EQ(search.lengths[1], 1u);
    EXPECT_EQ(search.lengths.size(), 42u);
    // Every datagram handed on, including the full 1024-byte one, has a zero byte after it.
    EXPECT_EQ(search.terminated, std::vector<bool>(42, true));
    EXPECT_EQ(search.senders[0], "127.0.0.1");
}

TEST_F(SearchDeviceThreadTest, ExitEndsRunAndFreesThePort) {
    testnet::ScopedLog log;
    Start();
    testnet::SendUdp("before", "127.0.0.1", Port);
    ASSERT_TRUE(search.WaitFor(1));

    worker->Exit();
    // Sent between the exit and the join: it must not be handed on.
    testnet::SendUdp("after", "127.0.0.1", Port);
    // The wait runs on another thread so that a hung Run shows up as a timeout rather than a test
    // that never ends.
    auto stopped = std::async(std::launch::async, [&] { return worker->WaitUntilStopped(); });
    ASSERT_EQ(stopped.wait_for(3s), std::future_status::ready) << "Run did not return after Exit";
    EXPECT_FALSE(worker->IsListening());
    EXPECT_EQ(search.Count(), 1u);

    // The socket was closed, not leaked: the port can be bound again at once.
    udp::socket again(io);
    again.open(udp::v4());
    // The bind uses no address sharing, so it succeeds only if the worker's socket is really
    // closed.
    EXPECT_NO_THROW(again.bind(udp::endpoint(udp::v4(), Port)));
    EXPECT_NE(log.Text().find("SendThread 1530 : Exit Search Device Tread , bExitSock : 1  *["), std::string::npos);
}

TEST_F(SearchDeviceThreadTest, ExitRightAfterStartStillStops) {
    for (int round = 0; round < 20; ++round) {
        // Exit is called at once after Init, with no time for Run to start waiting, twenty times
        // in a row, to catch a race between start and exit.
        Start().Exit();
        auto stopped = std::async(std::launch::async, [&] { return worker->WaitUntilStopped(); });
        ASSERT_EQ(stopped.wait_for(3s), std::future_status::ready) << "round " << round;
    }
}

TEST_F(SearchDeviceThreadTest, WaitIsBoundedWhileTheThreadRuns) {
    Start();
    const auto begin = std::chrono::steady_clock::now();
    // The deadline overload returns false while Run is still going, and it must return near the
    // deadline.
    EXPECT_FALSE(worker->WaitUntilStopped(begin + 100ms));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 2s);
    worker->Exit();
    EXPECT_TRUE(worker->WaitUntilStopped(std::chrono::steady_clock::now() + 3s));
}

TEST_F(SearchDeviceThreadTest, TakenPortLogsTheErrorAndExitStillWorks) {
    testnet::ScopedLog log;
    // The holder binds 1530 without address sharing, so the worker's bind fails.
    udp::socket holder(io, udp::endpoint(udp::v4(), Port));
    EXPECT_FALSE(Start().IsListening());
    worker->Exit();
    // Exit and SendSearchCommand still work on a worker that never got a socket, and the send
    // returns 0.
    EXPECT_EQ(worker->SendSearchCommand(), 0);

    const std::string text = log.Text();
    EXPECT_NE(text.find("SendThread 1530 : Init Search Device Work Thread Value, strIP : , nPort : 1530  *["),
              std::string::npos);
    EXPECT_NE(text.find("SendThread 1530 : Create Search Device Work Thread Error : "), std::string::npos) << text;
    EXPECT_NE(text.find("SendThread 1530 : Exit Search Device Tread , bExitSock : 1  *["), std::string::npos);
    // The loop never began, because Init failed.
    EXPECT_EQ(text.find("Begin Search Device Work Thread"), std::string::npos);
}

// A program started meanwhile on another thread must not inherit the port.
TEST_F(SearchDeviceThreadTest, TheSocketIsCloseOnExec) {
    ASSERT_TRUE(Start().IsListening());
    int found = 0;
    // Scans descriptors 3 to 1023 for an IPv4 socket bound to 1530. Exactly one should exist, and
    // it must have FD_CLOEXEC set.
    for (int fd = 3; fd < 1024; ++fd) {
        sockaddr_in bound{};
        socklen_t size = sizeof bound;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size) != 0 || bound.sin_family != AF_INET ||
            ntohs(bound.sin_port) != Port) {
            continue;
        }
        EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
        ++found;
    }
    EXPECT_EQ(found, 1);
}

} // namespace
