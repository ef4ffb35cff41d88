// Flood measurement for the SSDP worker, run by ssdp_flood.sh in the lab:
//   discovery_flood send ADDRESS PORT COUNT    sends COUNT SSDP responses
//   discovery_flood bare PORT COUNT            a bare blocking receive loop
//   discovery_flood worker PORT COUNT          the multicast worker, log off
//   discovery_flood latency ADDRESS COUNT      all searches as the program runs them;
//                                              answers sent to ADDRESS:1900 one at a time
// The receivers print "<mode> <handled> <seconds> <per second> <CPU us per
// datagram>" once COUNT datagrams have arrived or nothing has come for a second.
// latency prints "latency <median us> <90th percentile us> <max us>" for an
// answer sent until the table's subscriber is woken, then "idle <subscriber
// wake-ups> <context switches of all threads>" over five quiet seconds.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/ip/multicast.hpp>
#include <boost/asio/ip/udp.hpp>

#include "discovery/DeviceTable.h"
#include "discovery/Protocol.h"
#include "discovery/SearchCoordinator.h"
#include "discovery/SsdpSearch.h"

using boost::asio::ip::udp;
using Clock = std::chrono::steady_clock;

namespace {

std::string Response(unsigned n) {
    return "HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=1800\r\nEXT:\r\n"
           "LOCATION: http://10.77.0.2:8080/desc.xml\r\n"
           "SERVER: NUXA/2.1, UPnP/1.0, VendorA/NAS-" +
           std::to_string(n % 2) +
           "/HD100/rev2/b\r\n"
           "ST: urn:schemas-upnp-org:device:HomeNasDevice:1\r\n"
           "USN: uuid:0011-22::urn:schemas-upnp-org:device:HomeNasDevice:1\r\n\r\n";
}

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Wall rate between the first and the last datagram, and the process's CPU
// time per datagram, which the machine's other load does not inflate.
void Report(const char* mode, long handled, Clock::time_point first, Clock::time_point last, double cpuStart) {
    const double seconds = std::chrono::duration<double>(last - first).count();
    const double cpu = ProcessCpuSeconds() - cpuStart;
    std::printf("%s %ld %.3f %.0f %.2f\n", mode, handled, seconds, seconds > 0 ? handled / seconds : 0.0,
                handled > 0 ? cpu * 1e6 / static_cast<double>(handled) : 0.0);
}

// The same socket the multicast worker opens: group member, shared port.
void OpenLikeTheWorker(udp::socket& socket, int port) {
    socket.open(udp::v4());
    socket.set_option(
        boost::asio::ip::multicast::join_group(boost::asio::ip::make_address_v4(discovery::MulticastGroup)));
    socket.set_option(boost::asio::socket_base::reuse_address(true));
    socket.bind(udp::endpoint(udp::v4(), static_cast<unsigned short>(port)));
}

int Send(const std::string& address, int port, long count) {
    boost::asio::io_context io;
    udp::socket socket(io, udp::v4());
    const udp::endpoint target(boost::asio::ip::make_address_v4(address), static_cast<unsigned short>(port));
    const std::string messages[2] = {Response(0), Response(1)};
    for (long i = 0; i < count; ++i) {
        boost::system::error_code ignored;
        socket.send_to(boost::asio::buffer(messages[i & 1]), target, 0, ignored);
    }
    return 0;
}

int Bare(int port, long count) {
    boost::asio::io_context io;
    udp::socket socket(io);
    OpenLikeTheWorker(socket, port);
    timeval limit{1, 0};
    setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::puts("ready");
    std::fflush(stdout);
    const double cpuStart = ProcessCpuSeconds();
    std::array<char, discovery::MaxDatagramSize + 1> buffer{};
    long handled = 0;
    Clock::time_point first, last;
    while (handled < count) {
        // The plain system call: Asio would wait on past the receive time-out.
        sockaddr_in sender{};
        socklen_t senderSize = sizeof sender;
        const ssize_t length = ::recvfrom(socket.native_handle(), buffer.data(), discovery::MaxDatagramSize, MSG_TRUNC,
                                          reinterpret_cast<sockaddr*>(&sender), &senderSize);
        if (length < 0) {
            if (handled > 0)
                break;
            continue;
        }
        if (length == 0 || length > static_cast<ssize_t>(discovery::MaxDatagramSize))
            continue;
        buffer[static_cast<std::size_t>(length)] = '\0';
        last = Clock::now();
        if (handled++ == 0)
            first = last;
    }
    Report("bare", handled, first, last, cpuStart);
    return 0;
}

// Counts what the worker's receive loop hands to the protocol.
class CountingSearch : public SsdpSearch {
public:
    CountingSearch() : SsdpSearch(Membership::Group) {}
    bool Accept(const char* data, std::size_t length, const std::string& sender, int port,
                DeviceEntry& entry) override {
        const bool accepted = SsdpSearch::Accept(data, length, sender, port, entry);
        const auto now = Clock::now().time_since_epoch().count();
        if (handled.fetch_add(1, std::memory_order_relaxed) == 0)
            first = now;
        last.store(now, std::memory_order_relaxed);
        return accepted;
    }
    std::atomic<long> handled{0};
    std::atomic<Clock::rep> first{0}, last{0};
};

int Worker(int port, long count) {
    SearchCoordinator coordinator;
    coordinator.FindDeviceCallback = &OnDeviceFound;
    boost::asio::io_context io;
    CountingSearch search;
    CSearchDeviceThread worker(
        io, search, [&](const DeviceEntry& entry, int handle) { coordinator.HandleFindDevice(entry, handle); });
    worker.Init("", port, false);
    if (!worker.IsListening())
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    const double cpuStart = ProcessCpuSeconds();
    long seen = 0;
    auto lastChange = Clock::now();
    while (search.handled < count) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (search.handled != seen) {
            seen = search.handled;
            lastChange = Clock::now();
        } else if (seen > 0 && Clock::now() - lastChange > std::chrono::seconds(1)) {
            break;
        }
    }
    worker.Exit();
    worker.WaitUntilStopped();
    Report("worker", search.handled, Clock::time_point(Clock::duration(search.first.load())),
           Clock::time_point(Clock::duration(search.last.load())), cpuStart);
    return 0;
}

long ContextSwitches() {
    long total = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.find("ctxt_switches:") != std::string::npos)
                total += std::stol(line.substr(line.find(':') + 1));
        }
    }
    return total;
}

int Latency(const std::string& address, long count) {
    SearchCoordinator coordinator;
    coordinator.FindDeviceCallback = &OnDeviceFound;
    coordinator.bMultiCommand = true;
    DeviceTable& table = GetDeviceTable();
    const auto subscription = table.Subscribe();
    coordinator.StartSearchDevice();
    coordinator.SendSearchDeviceCommand(); // its repeats run during the measurement and are over before idle
    boost::asio::io_context io;
    udp::socket sender(io, udp::endpoint(boost::asio::ip::make_address_v4(address), 0));
    const udp::endpoint target(boost::asio::ip::make_address_v4(address), discovery::SsdpPort);
    std::vector<double> micros;
    for (long i = 0; i < count; ++i) {
        // Each answer differs from the last, so each is a change of the row.
        std::string message = Response(static_cast<unsigned>(i));
        const std::string location = "http://" + address + ":8080/";
        message.replace(message.find("http://10.77.0.2:8080/"), 22, location);
        const auto start = Clock::now();
        sender.send_to(boost::asio::buffer(message), target);
        pollfd wait{subscription->WakeFd(), POLLIN, 0};
        if (::poll(&wait, 1, 1000) != 1)
            continue;
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        subscription->TakeChanges();
    }
    if (micros.empty())
        return 1;
    std::sort(micros.begin(), micros.end());
    std::printf("latency %.1f %.1f %.1f\n", micros[micros.size() / 2], micros[micros.size() * 9 / 10], micros.back());

    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long switchesBefore = ContextSwitches();
    int wakeUps = 0;
    for (const auto end = Clock::now() + std::chrono::seconds(5); Clock::now() < end;) {
        pollfd wait{subscription->WakeFd(), POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (::poll(&wait, 1, static_cast<int>(std::max<long>(left, 1))) == 1) {
            ++wakeUps;
            subscription->TakeChanges();
        }
    }
    // The poll above is this thread's own single wake-up at the end.
    std::printf("idle %d %ld\n", wakeUps, ContextSwitches() - switchesBefore);
    coordinator.ExitSearchDevice();
    coordinator.WaitUntilStopped(std::chrono::seconds(2));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "send" && argc == 5)
        return Send(argv[2], std::stoi(argv[3]), std::stol(argv[4]));
    if (mode == "bare" && argc == 4)
        return Bare(std::stoi(argv[2]), std::stol(argv[3]));
    if (mode == "worker" && argc == 4)
        return Worker(std::stoi(argv[2]), std::stol(argv[3]));
    if (mode == "latency" && argc == 4)
        return Latency(argv[2], std::stol(argv[3]));
    std::fputs(
        "usage: discovery_flood send ADDRESS PORT COUNT | bare PORT COUNT | worker PORT COUNT |"
        " latency ADDRESS COUNT\n",
        stderr);
    return 2;
}
