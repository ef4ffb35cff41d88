/*
 * Tests the broadcast search worker from datagram to found entry, with the coordinator and log
 * that CoordinatorTest sets up. Datagrams sent with SendUdp act as device replies, and the test
 * reads back the entries, handles and log text. Settle orders these checks: it sends a fresh
 * marker reply and waits for it, so every earlier datagram has been taken or dropped by then. A
 * repeat is judged only against the last reply taken, so a marker in between or a new search
 * command lets the same text through. The last test calls HandleFindDevice from four threads to
 * show the callback never runs twice at once.
 */
#include "discovery/BroadcastSearch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "discovery/DeviceTable.h"
#include "discovery/SearchCoordinator.h"
#include "tests/discovery/DiscoveryTestSupport.h"
#include "tests/discovery/PrivateNetwork.h"

namespace {

using testnet::BroadcastReply;
using testnet::SendUdp;

// Each test starts with the search running and worker 0 listening; a skipped environment returns
// early so that no test touches the worker.
class BroadcastSearchTest : public testnet::CoordinatorTest {
protected:
    void SetUp() override {
        CoordinatorTest::SetUp();
        if (IsSkipped())
            return;
        coordinator.StartSearchDevice();
        ASSERT_TRUE(coordinator.Workers().at(0).worker->IsListening());
    }

    // Sends a distinct reply and waits for it, so everything sent before has
    // been handled.
    void Settle() {
        // The counter makes every marker's text differ from the one before, so a marker is never
        // dropped as a repeat and WaitForId can wait on it.
        const std::string marker = "marker" + std::to_string(markers++);
        SendUdp(BroadcastReply("id=" + marker), "127.0.0.1", 67);
        ASSERT_TRUE(found.WaitForId(marker));
    }

    std::vector<std::string> Ids() {
        std::vector<std::string> ids;
        for (const DeviceEntry& entry : found.Entries())
            ids.emplace_back(DeviceText(entry.device_id));
        return ids;
    }

    int markers = 0;
};

TEST_F(BroadcastSearchTest, ReplyBecomesAnEntryWithTheSendersAddress) {
    SendUdp(BroadcastReply("id=A1&host=NAS1&vendor=V&product=P2"), "127.0.0.1", 67);
    ASSERT_TRUE(found.WaitFor(1));
    const DeviceEntry entry = found.Entries()[0];
    EXPECT_EQ(DeviceText(entry.device_id), "A1");
    EXPECT_EQ(DeviceText(entry.host_name), "NAS1");
    EXPECT_EQ(DeviceText(entry.vendor), "V");
    EXPECT_EQ(DeviceText(entry.product), "P2");
    EXPECT_EQ(DeviceText(entry.ip_address), "127.0.0.1");
    EXPECT_EQ(entry.kind, 1);
    // The handle recorded with the entry is the worker's, 67, matching the "SendThread 67" log
    // lines.
    EXPECT_EQ(found.Handles()[0], 67);
}

TEST_F(BroadcastSearchTest, RepeatsAreDroppedUntilTheNextSearchCycle) {
    const std::string reply = BroadcastReply("id=A1&host=NAS1");
    SendUdp(reply, "127.0.0.1", 67);
    SendUdp(reply, "127.0.0.1", 67);
    Settle();
    SendUdp(reply, "127.0.0.1", 67); // differs from the marker: news again
    Settle();
    // Trace: the second identical A1 is dropped, marker0 differs from A1, so the third A1 counts
    // as new, then marker1, four entries in all.
    EXPECT_EQ(Ids(), (std::vector<std::string>{"A1", "marker0", "A1", "marker1"}));
    EXPECT_NE(log.Text().find("SendThread 67 : Handle Broadcast Recive Information Fail *["), std::string::npos);

    SendUdp(BroadcastReply("id=same"), "127.0.0.1", 67);
    // Five entries: A1, marker0, A1, marker1 and now "same".
    ASSERT_TRUE(found.WaitFor(5));
    coordinator.SendSearchDeviceCommand(); // forgets the last device
    SendUdp(BroadcastReply("id=same"), "127.0.0.1", 67);
    ASSERT_TRUE(found.WaitFor(6));
    EXPECT_EQ(Ids().back(), "same");
}

TEST_F(BroadcastSearchTest, ByebyeWithTheSameTextsIsNotARepeat) {
    // A device address of its own: loopback addresses are never listed.
    ASSERT_TRUE(testnet::RunIp({"addr", "replace", "192.168.1.30/32", "dev", "lo"}));
    DeviceTable table;
    SendUdp(BroadcastReply("id=A1&host=NAS1", DEVICE_KIND_RESPONSE), "127.0.0.1", 67, "192.168.1.30");
    ASSERT_TRUE(found.WaitFor(1));
    table.OnDeviceFound(found.Entries()[0]);
    ASSERT_EQ(table.CopyDevices().size(), 1u);
    // Same texts but a byebye kind, so it is not dropped as a repeat and the table removes the
    // row.
    SendUdp(BroadcastReply("id=A1&host=NAS1", DEVICE_KIND_BYEBYE), "127.0.0.1", 67, "192.168.1.30");
    ASSERT_TRUE(found.WaitFor(2));
    table.OnDeviceFound(found.Entries()[1]);
    EXPECT_TRUE(table.CopyDevices().empty());
}

TEST_F(BroadcastSearchTest, OtherDatagramsAreDropped) {
    // A reply with other header values, one cut to 147 bytes and one a byte longer are all
    // refused; only the marker shows up.
    SendUdp(BroadcastReply("id=bad", 1, 11), "127.0.0.1", 67);
    SendUdp(BroadcastReply("id=short").substr(0, 147), "127.0.0.1", 67);
    SendUdp(BroadcastReply("id=long") + "x", "127.0.0.1", 67);
    Settle();
    EXPECT_EQ(Ids(), (std::vector<std::string>{"marker0"}));
    EXPECT_NE(log.Text().find("SendThread 67 : Recive IP : 127.0.0.1 is not Device *["), std::string::npos);
}

// With no route the send fails, yet Settle still sees the marker taken, so the worker keeps
// receiving.
TEST_F(BroadcastSearchTest, SendFailureIsLoggedAndTheWorkerGoesOn) {
    // The private namespace has no route for 255.255.255.255.
    coordinator.SendSearchDeviceCommand();
    const std::string text = log.Text();
    EXPECT_NE(text.find("SendMessage : pdhcp is NULL *["), std::string::npos);
    EXPECT_NE(text.find("SendThread 67 : Send Broadcast Search Command  *["), std::string::npos);
    EXPECT_NE(text.find("SendThread 67 : Send Broadcast Search Error : "), std::string::npos) << text;
    Settle();
}

TEST_F(BroadcastSearchTest, ExitStopsEveryWorkerAndClosesTheLog) {
    coordinator.ExitSearchDevice();
    coordinator.WaitUntilStopped();
    const std::string text = log.Text();
    const std::size_t exitMessage = text.find("SendThread 67 : Exit Search Device Tread , bExitSock : 1  *[");
    const std::size_t closingLine = text.find("\r\n------Exit Log System-------\r\n");
    ASSERT_NE(exitMessage, std::string::npos);
    ASSERT_NE(closingLine, std::string::npos);
    // The exit message must be logged before the log's closing line, so the log closes last.
    EXPECT_GT(closingLine, exitMessage);
}

// Found devices reach the callback one at a time, whatever the threads.
TEST(HandleFindDeviceTest, CallbackRunsOneAtATime) {
    // The callback is a lambda without captures, so its counters are statics; inside above zero on
    // entry means two calls overlapped.
    static std::atomic<int> inside{0};
    static std::atomic<bool> overlapped{false};
    static std::atomic<int> calls{0};
    SearchCoordinator coordinator;
    coordinator.FindDeviceCallback = [](const DeviceEntry*, int) {
        if (inside.fetch_add(1) != 0)
            overlapped = true;
        std::this_thread::yield();
        inside.fetch_sub(1);
        calls.fetch_add(1);
        return 0;
    };
    DeviceEntry entry;
    InitDeviceEntry(entry);
    std::vector<std::thread> threads;
    // Four threads with 500 calls each, every thread with its own handle 1530 + t, give the 2000
    // calls counted below.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i)
                coordinator.HandleFindDevice(entry, 1530 + t);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(calls, 2000);
}

} // namespace
