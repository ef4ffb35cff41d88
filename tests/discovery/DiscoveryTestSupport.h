#pragma once
// Small helpers shared by the discovery tests that run real sockets.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <memory>

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include "discovery/DeviceEntry.h"
#include "discovery/Search.h"
#include "discovery/SearchCoordinator.h"
#include "discovery/SearchDeviceThread.h"

namespace testnet {

// Collects what FindDeviceCallback receives; the callback is a plain
// function, so one recorder is current at a time.
class FoundDevices {
public:
    FoundDevices();
    ~FoundDevices();
    static int Callback(const DeviceEntry* entry, int handle);

    // Waits until at least count entries have arrived.
    bool WaitFor(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(3));
    // Waits until an entry with this identifier has arrived.
    bool WaitForId(const std::string& id, std::chrono::milliseconds limit = std::chrono::seconds(3));
    std::vector<DeviceEntry> Entries();
    std::vector<int> Handles();

private:
    std::mutex lock;
    std::condition_variable changed;
    std::vector<DeviceEntry> entries;
    std::vector<int> handles;
};

// An entry with these texts, as a worker would report it.
DeviceEntry Device(const std::string& id, const std::string& ip, const std::string& host = "NAS",
                   int kind = DEVICE_KIND_RESPONSE);

// A worker of its own, carrying search, started on address:port and
// handing what it accepts to FoundDevices::Callback.
struct SearchWorker {
    SearchWorker(std::unique_ptr<Search> search, const std::string& address, int port, bool retry = false);
    boost::asio::io_context io;
    std::unique_ptr<Search> search;
    CSearchDeviceThread worker;
};

// Sends bytes from a fresh socket (bound to from, port 0 when empty) to to:port.
void SendUdp(const std::string& bytes, const std::string& to, int port, const std::string& from = "");

// The 148-byte reply of a device with this text, opcode and kind.
std::string BroadcastReply(const std::string& text, int kind = 1, int opcode = 12);

// A temporary log file switched on for the test's lifetime.
class ScopedLog {
public:
    ScopedLog();
    ~ScopedLog();
    std::string Text() const;

private:
    std::string path;
};

// A coordinator that hands what its workers accept to found, with the log on,
// inside a private network namespace; skipped where none can be made, so a
// derived SetUp goes on only when !IsSkipped().
class CoordinatorTest : public ::testing::Test {
protected:
    void SetUp() override;

    ScopedLog log;
    FoundDevices found;
    SearchCoordinator coordinator;
};

} // namespace testnet
