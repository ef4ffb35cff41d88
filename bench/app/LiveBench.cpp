// How fast the window follows the network, as the user sees it (run it through
// bench/app/startup.sh, which provides Xvfb, the namespace lab and the program):
//
//   app_live_bench NIMBREL SENDER_ADDRESS SIMULATOR_PID [SAMPLES]
//
//  - launch to first device row painted: from just before the program is started
//    until the screen shows a row, with the simulated device answering its search
//    (it is ended afterwards, and says byebye, so the list is empty);
//  - datagram on the wire to row painted: an SSDP alive announcement sent from
//    SENDER_ADDRESS (the far side of the lab) after the countdown, until the screen
//    shows its row; then the byebye until the row is gone;
//  - wake-ups of every thread in five seconds of idle after that.
//
// The screen is read every 0.2 ms at the top row of the list; a row is there when
// any pixel of its first cell differs from the empty list.

#include "bench/app/ProcessSupport.h"
#include "discovery/Protocol.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The first cell of the list's top row, in window coordinates, inside its padding.
constexpr int kCellLeft = 18, kCellTop = 68, kCellWidth = 70, kCellHeight = 10;

// True when the top row's first cell shows anything but its background.
bool RowShown(Display* d, Window w) {
    XImage* image = XGetImage(d, w, kCellLeft, kCellTop, kCellWidth, kCellHeight, AllPlanes, ZPixmap);
    if (!image)
        return false;
    const unsigned long background = XGetPixel(image, 0, 0);
    bool shown = false;
    for (int y = 0; y < kCellHeight && !shown; ++y)
        for (int x = 0; x < kCellWidth && !shown; ++x)
            shown = XGetPixel(image, x, y) != background;
    XDestroyImage(image);
    return shown;
}

// Milliseconds from t0 until the row is (or is no longer) shown; -1 after 5 s.
double WaitForRow(Display* d, Window w, bool shown, Clock::time_point t0) {
    while (Clock::now() < t0 + 5s) {
        if (RowShown(d, w) == shown)
            return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        std::this_thread::sleep_for(200us);
    }
    return -1;
}

Window WaitForWindow(Display* d) {
    for (auto until = Clock::now() + 10s; Clock::now() < until; std::this_thread::sleep_for(200us))
        if (Window w = FindMapped(d, "Nimbrel"))
            return w;
    return 0;
}

std::string Notify(const std::string& address, const char* nts) {
    return "NOTIFY * HTTP/1.1\r\nHOST: " + std::string(discovery::MulticastGroup) + ":" +
           std::to_string(discovery::SsdpPort) + "\r\nCACHE-CONTROL: max-age=1800\r\nLOCATION: http://" + address +
           ":8080/desc.xml\r\nNT: upnp:rootdevice\r\nNTS: " + nts +
           "\r\nSERVER: " + std::string(discovery::FirmwareServerMark) +
           "1.0, UPnP/1.0, Bench/LIVE-NAS/HD/\r\nUSN: uuid:live-bench::upnp:rootdevice\r\n\r\n";
}

// A socket that sends to the group from address.
int GroupSender(const std::string& address) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, address.c_str(), &local.sin_addr);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &local.sin_addr, sizeof local.sin_addr) != 0)
        return -1;
    return fd;
}

bool Send(int fd, const std::string& message) {
    sockaddr_in group{};
    group.sin_family = AF_INET;
    group.sin_port = htons(discovery::SsdpPort);
    inet_pton(AF_INET, discovery::MulticastGroup, &group.sin_addr);
    return sendto(fd, message.data(), message.size(), 0, reinterpret_cast<sockaddr*>(&group), sizeof group) ==
           ssize_t(message.size());
}

long Switches(pid_t pid) {
    long total = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::ifstream in(task.path() / "status");
        for (std::string line; std::getline(in, line);)
            if (line.find("ctxt_switches:") != std::string::npos)
                total += std::atol(line.c_str() + line.find(':') + 1);
    }
    return total;
}

void Report(const char* what, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("%s over %zu samples: median %.1f ms, min %.1f ms, max %.1f ms\n", what, times.size(),
                times[times.size() / 2], times.front(), times.back());
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: app_live_bench NIMBREL SENDER_ADDRESS SIMULATOR_PID [SAMPLES]\n");
        return 2;
    }
    const std::string program = argv[1];
    const std::string sender = argv[2];
    const pid_t simulator = std::atoi(argv[3]);
    const int samples = argc > 4 ? std::atoi(argv[4]) : 20;
    Display* d = XOpenDisplay(nullptr);
    const int fd = GroupSender(sender);
    if (!d || fd < 0) {
        std::fprintf(stderr, "app_live_bench: no display or no socket on %s\n", sender.c_str());
        return 2;
    }
    XSetErrorHandler(IgnoreXErrors);

    std::vector<double> launches;
    pid_t pid = -1;
    for (int i = 0; i < std::max(3, samples / 4); ++i) {
        const auto t0 = Clock::now();
        pid = Start(program);
        const Window w = WaitForWindow(d);
        const double ms = w ? WaitForRow(d, w, true, t0) : -1;
        if (ms < 0) {
            std::fprintf(stderr, "app_live_bench: start %d showed no row\n", i);
            Stop(pid);
            return 1;
        }
        launches.push_back(ms);
        if (i + 1 < std::max(3, samples / 4))
            Stop(pid);
    }
    Report("launch to first device row painted", launches);

    // The last start stays: after its countdown only the announcements change the list.
    const Window w = FindMapped(d, "Nimbrel");
    std::this_thread::sleep_for(11s);
    kill(simulator, SIGTERM);
    if (WaitForRow(d, w, false, Clock::now()) < 0) {
        std::fprintf(stderr, "app_live_bench: the simulated device did not leave the list\n");
        Stop(pid);
        return 1;
    }
    std::vector<double> added, removed;
    for (int i = 0; i < samples; ++i) {
        auto t0 = Clock::now();
        Send(fd, Notify(sender, "ssdp:alive"));
        const double in = WaitForRow(d, w, true, t0);
        std::this_thread::sleep_for(50ms);
        t0 = Clock::now();
        Send(fd, Notify(sender, "ssdp:byebye"));
        const double out = WaitForRow(d, w, false, t0);
        if (in < 0 || out < 0) {
            std::fprintf(stderr, "app_live_bench: sample %d was not shown\n", i);
            Stop(pid);
            return 1;
        }
        added.push_back(in);
        removed.push_back(out);
        std::this_thread::sleep_for(50ms);
    }
    Report("datagram on the wire (alive, after the countdown) to row painted", added);
    Report("datagram on the wire (byebye) to row gone", removed);

    const long before = Switches(pid);
    std::this_thread::sleep_for(5s);
    const long wakeups = Switches(pid) - before;
    std::printf("wake-ups of all threads in 5 s of idle: %ld\n", wakeups);
    Stop(pid);
    XCloseDisplay(d);
    close(fd);
    return wakeups == 0 ? 0 : 3;
}
