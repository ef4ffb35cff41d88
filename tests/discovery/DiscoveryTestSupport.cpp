/*
 * Implements the socket-test helpers. FoundDevices records what workers report through a plain
 * callback, and Device builds entries. SearchWorker runs one worker on its own io_context, while
 * SendUdp and BroadcastReply act as a device on the wire. ScopedLog and CoordinatorTest switch the
 * log on for a test. The static Callback reaches its recorder through a file-level pointer that
 * the FoundDevices constructor sets and its destructor clears, so only one recorder is current at
 * a time, and it must outlive any worker that reports to it.
 */
#include "tests/discovery/DiscoveryTestSupport.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include "discovery/DiscoveryLog.h"
#include "discovery/SearchPacket.h"
#include "tests/discovery/PrivateNetwork.h"

namespace testnet {

namespace {
FoundDevices* current = nullptr;
}

FoundDevices::FoundDevices() { current = this; }
FoundDevices::~FoundDevices() { current = nullptr; }

// Copies the entry and handle under the lock and wakes every waiter, which then rechecks its own
// condition; it always returns 0.
int FoundDevices::Callback(const DeviceEntry* entry, int handle) {
    FoundDevices& self = *current;
    std::lock_guard guard(self.lock);
    self.entries.push_back(*entry);
    self.handles.push_back(handle);
    self.changed.notify_all();
    return 0;
}

bool FoundDevices::WaitFor(std::size_t count, std::chrono::milliseconds limit) {
    std::unique_lock guard(lock);
    // The predicate form rechecks after each wakeup and returns false only if count entries have
    // not arrived within limit.
    return changed.wait_for(guard, limit, [&] { return entries.size() >= count; });
}

bool FoundDevices::WaitForId(const std::string& id, std::chrono::milliseconds limit) {
    std::unique_lock guard(lock);
    return changed.wait_for(guard, limit, [&] {
        for (const DeviceEntry& entry : entries) {
            if (DeviceText(entry.device_id) == id)
                return true;
        }
        return false;
    });
}

// Returns copies, so callers can read while workers keep reporting.
std::vector<DeviceEntry> FoundDevices::Entries() {
    std::lock_guard guard(lock);
    return entries;
}

std::vector<int> FoundDevices::Handles() {
    std::lock_guard guard(lock);
    return handles;
}

// Starting from InitDeviceEntry gives every field not set here its empty-entry value; texts longer
// than a field are cut by SetDeviceText.
DeviceEntry Device(const std::string& id, const std::string& ip, const std::string& host, int kind) {
    DeviceEntry entry;
    InitDeviceEntry(entry);
    SetDeviceText(entry.device_id, id);
    SetDeviceText(entry.ip_address, ip);
    SetDeviceText(entry.host_name, host);
    entry.kind = kind;
    return entry;
}

// search is declared before worker, so it is moved in before worker binds to *this->search. The
// this-> is needed because the parameter of the same name has been moved from.
SearchWorker::SearchWorker(std::unique_ptr<Search> search, const std::string& address, int port, bool retry)
    : search(std::move(search)),
      worker(io, *this->search, [](const DeviceEntry& entry, int handle) { FoundDevices::Callback(&entry, handle); }) {
    worker.Init(address, port, retry);
}

void SendUdp(const std::string& bytes, const std::string& to, int port, const std::string& from) {
    using boost::asio::ip::udp;
    boost::asio::io_context io;
    udp::socket socket(io, udp::v4());
    // Binding to from with port 0 lets the system choose the port while fixing the source address
    // the receiver sees.
    if (!from.empty())
        socket.bind(udp::endpoint(boost::asio::ip::make_address_v4(from), 0));
    socket.send_to(boost::asio::buffer(bytes),
                   udp::endpoint(boost::asio::ip::make_address_v4(to), static_cast<unsigned short>(port)));
}

std::string BroadcastReply(const std::string& text, int kind, int opcode) {
    SearchPacket packet;
    std::memset(&packet, 0, sizeof packet);
    packet.opcode = static_cast<std::uint8_t>(opcode);
    packet.kind = static_cast<std::uint8_t>(kind);
    // Text longer than the packet's text field is cut; with shorter text, the rest of the field
    // stays zero from the memset.
    std::memcpy(packet.text, text.data(), std::min(text.size(), sizeof packet.text));
    return std::string(reinterpret_cast<const char*>(&packet), sizeof packet);
}

ScopedLog::ScopedLog() {
    // The serial gives each ScopedLog in one process its own path.
    static std::atomic<int> serial{0};
    path = "/tmp/nimbrel-test-log-" + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".txt";
    SetDiscoveryLog(path.c_str());
}

ScopedLog::~ScopedLog() {
    SetDiscoveryLog(nullptr);
    std::remove(path.c_str());
}

std::string ScopedLog::Text() const {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void CoordinatorTest::SetUp() {
    REQUIRE_PRIVATE_NETWORK();
    // Points the coordinator at the recorder's static Callback, so what its workers accept lands
    // in found.
    coordinator.FindDeviceCallback = &FoundDevices::Callback;
}

} // namespace testnet
