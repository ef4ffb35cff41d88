#include "discovery/SearchDeviceThread.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "discovery/SearchCoordinator.h"
#include "tests/discovery/DiscoveryTestSupport.h"
#include "tests/discovery/PrivateNetwork.h"

namespace {

using namespace std::chrono_literals;

// Records what the receive loop hands to the parser.
class RecordingWorker : public CSearchDeviceThread {
 public:
  using CSearchDeviceThread::CSearchDeviceThread;
  ~RecordingWorker() override { StopAndJoin(); }

  void HandleRecvInfo(const char* data, int length, const std::string& senderIP) override {
    std::lock_guard guard(lock);
    lengths.push_back(length);
    terminated.push_back(data[length] == '\0');
    senders.push_back(senderIP);
    changed.notify_all();
  }

  bool WaitFor(std::size_t count) {
    std::unique_lock guard(lock);
    return changed.wait_for(guard, 3s, [&] { return lengths.size() >= count; });
  }

  std::mutex lock;
  std::condition_variable changed;
  std::vector<int> lengths;
  std::vector<bool> terminated;
  std::vector<std::string> senders;
};

constexpr int Port = 1530;

TEST(SearchDeviceThreadTest, HandsOnDatagramsOf1To1024BytesOnly) {
  REQUIRE_PRIVATE_NETWORK();
  SearchCoordinator coordinator;
  RecordingWorker worker(coordinator);
  worker.Init(nullptr, Port, false);
  ASSERT_TRUE(worker.IsListening());

  testnet::SendUdp(std::string(2000, 'x'), "127.0.0.1", Port);
  testnet::SendUdp(std::string(1025, 'x'), "127.0.0.1", Port);
  testnet::SendUdp(std::string(1024, 'y'), "127.0.0.1", Port);
  testnet::SendUdp("", "127.0.0.1", Port);
  testnet::SendUdp("z", "127.0.0.1", Port);
  ASSERT_TRUE(worker.WaitFor(2));
  std::lock_guard guard(worker.lock);
  EXPECT_EQ(worker.lengths, (std::vector<int>{1024, 1}));
  EXPECT_EQ(worker.terminated, (std::vector<bool>{true, true}));
  EXPECT_EQ(worker.senders[0], "127.0.0.1");
}

TEST(SearchDeviceThreadTest, ExitEndsRunAndNothingIsReceivedAfterwards) {
  REQUIRE_PRIVATE_NETWORK();
  testnet::ScopedLog log;
  SearchCoordinator coordinator;
  RecordingWorker worker(coordinator);
  worker.Init(nullptr, Port, false);
  testnet::SendUdp("before", "127.0.0.1", Port);
  ASSERT_TRUE(worker.WaitFor(1));

  worker.Exit();
  auto stopped = std::async(std::launch::async, [&] { worker.WaitUntilStopped(); });
  ASSERT_EQ(stopped.wait_for(3s), std::future_status::ready) << "Run did not return after Exit";
  EXPECT_FALSE(worker.IsListening());

  // The port is free again: the socket was closed, not leaked.
  EXPECT_NO_THROW(testnet::SendUdp("after", "127.0.0.1", Port));
  std::this_thread::sleep_for(50ms);
  const std::string text = log.Text();
  const std::size_t exitLine = text.find("SendThread 1530 : Exit Search Device Tread , bExitSock : 1  *[");
  ASSERT_NE(exitLine, std::string::npos) << text;
  EXPECT_EQ(text.find("Recive Socket Protocol IP", exitLine), std::string::npos);
  std::lock_guard guard(worker.lock);
  EXPECT_EQ(worker.lengths.size(), 1u);
}

TEST(SearchDeviceThreadTest, ExitRightAfterStartStillStops) {
  REQUIRE_PRIVATE_NETWORK();
  SearchCoordinator coordinator;
  for (int round = 0; round < 20; ++round) {
    RecordingWorker worker(coordinator);
    worker.Init(nullptr, Port, false);
    worker.Exit();
    auto stopped = std::async(std::launch::async, [&] { worker.WaitUntilStopped(); });
    ASSERT_EQ(stopped.wait_for(3s), std::future_status::ready) << "round " << round;
  }
}

TEST(SearchDeviceThreadTest, TakenPortLogsTheErrorAndExitStillWorks) {
  REQUIRE_PRIVATE_NETWORK();
  testnet::ScopedLog log;
  boost::asio::io_context io;
  boost::asio::ip::udp::socket holder(io, boost::asio::ip::udp::endpoint(boost::asio::ip::udp::v4(), Port));

  SearchCoordinator coordinator;
  RecordingWorker worker(coordinator);
  worker.Init(nullptr, Port, false);
  EXPECT_FALSE(worker.IsListening());
  worker.Exit();
  EXPECT_EQ(worker.SendSearchCommand(nullptr), 0);

  const std::string text = log.Text();
  EXPECT_NE(text.find("SendThread 1530 : Init Search Device Work Thread Value, strIP : , nPort : 1530  *["),
            std::string::npos);
  EXPECT_NE(text.find("SendThread 1530 : Create Search Device Work Thread Error : "), std::string::npos) << text;
  EXPECT_NE(text.find("SendThread 1530 : Exit Search Device Tread , bExitSock : 1  *["), std::string::npos);
  EXPECT_EQ(text.find("Begin Search Device Work Thread"), std::string::npos);
}

}  // namespace
