// Whole-process figures of the program on an X display (run it through
// bench/app/startup.sh, which provides Xvfb and the namespace lab):
//
//   app_startup_bench NIMBREL [RUNS]
//
//  - exec to first painted frame: from just before the program is started until the
//    screen shows its window as it looks once painted (sampled points of the window
//    compared with a picture taken after a settled warm-up run; polled every 0.5 ms);
//  - resident memory two seconds after start, when the first search has been answered;
//  - wake-ups of every thread between countdowns: context switches counted over five
//    seconds after the countdown ended.

#include "bench/app/ProcessSupport.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Sample {
    int x, y;
};
// Points spread over the window: caption, list, header, hint and buttons.
const Sample kSamples[] = {{40, 15}, {150, 15}, {30, 60}, {160, 120}, {300, 180}, {60, 200}, {57, 221}, {266, 221}};

std::vector<unsigned long> ReadSamples(Display* d, Window w) {
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(d, w, 0, 0, 328, 245, AllPlanes, ZPixmap);
    if (!image)
        return pixels;
    for (const Sample& s : kSamples)
        pixels.push_back(XGetPixel(image, s.x, s.y));
    XDestroyImage(image);
    return pixels;
}

// Waits for the window and then for its settled look; the time since t0, or -1.
double TimeToFirstFrame(Display* d, Clock::time_point t0, const std::vector<unsigned long>& reference) {
    const auto deadline = t0 + 10s;
    while (Clock::now() < deadline) {
        if (Window w = FindMapped(d, "Nimbrel"); w && ReadSamples(d, w) == reference)
            return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        std::this_thread::sleep_for(500us);
    }
    return -1;
}

long ReadStatusField(const std::string& path, const std::string& field) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field + ":", 0) == 0)
            return std::atol(line.c_str() + field.size() + 1);
    }
    return -1;
}

// Context switches of each thread of pid.
std::map<std::string, long> Switches(pid_t pid) {
    std::map<std::string, long> out;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks)) {
        const std::string status = task.path().string() + "/status";
        out[task.path().filename().string()] =
            ReadStatusField(status, "voluntary_ctxt_switches") + ReadStatusField(status, "nonvoluntary_ctxt_switches");
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: app_startup_bench NIMBREL [RUNS]\n");
        return 2;
    }
    const std::string program = argv[1];
    const int runs = argc > 2 ? std::atoi(argv[2]) : 15;
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "app_startup_bench: no display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreXErrors);

    // Warm-up run: fills the font cache and gives the settled picture.
    pid_t pid = Start(program);
    std::vector<unsigned long> reference;
    for (auto until = Clock::now() + 10s; Clock::now() < until && reference.empty(); std::this_thread::sleep_for(10ms)) {
        if (Window w = FindMapped(d, "Nimbrel")) {
            std::this_thread::sleep_for(1500ms);
            reference = ReadSamples(d, w);
        }
    }
    if (reference.empty()) {
        std::fprintf(stderr, "app_startup_bench: the window never appeared\n");
        return 1;
    }
    std::this_thread::sleep_for(500ms); // two seconds after start: the first search is answered
    const long rssKb = ReadStatusField("/proc/" + std::to_string(pid) + "/status", "VmRSS");
    std::printf("resident memory after the first search: %.1f MB\n", rssKb / 1024.0);

    // Idle between countdowns: the countdown ends ten seconds after the search.
    std::this_thread::sleep_for(9s);
    const auto before = Switches(pid);
    std::this_thread::sleep_for(5s);
    const auto after = Switches(pid);
    long wakeups = 0;
    for (const auto& [tid, count] : after) {
        const auto it = before.find(tid);
        const long delta = it == before.end() ? count : count - it->second;
        wakeups += delta;
        std::printf("thread %s%s: %ld wake-ups in 5 s of idle\n", tid.c_str(),
                    tid == std::to_string(pid) ? " (UI)" : "", delta);
    }
    Stop(pid);

    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        pid = Start(program);
        const double ms = TimeToFirstFrame(d, t0, reference);
        Stop(pid);
        if (ms < 0) {
            std::fprintf(stderr, "app_startup_bench: run %d never showed its settled window\n", i);
            return 1;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("exec to first painted frame over %d runs: median %.1f ms, min %.1f ms, max %.1f ms\n", runs,
                times[times.size() / 2], times.front(), times.back());
    XCloseDisplay(d);
    return wakeups == 0 ? 0 : 3;
}
