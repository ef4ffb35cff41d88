// Whole-process figures of the program against the floor of an X client, on one X
// display (run it through bench/app/startup.sh, which provides Xvfb, the namespace lab
// and the bare client):
//
//   app_startup_bench NIMBREL BARE_CLIENT [RUNS] [--floor FLOOR_CLIENT FONTS_CONF] [--before EARLIER_NIMBREL]
//
//  - exec to first painted frame of every program, started in turns: from just before
//    the start until the screen shows the window as it looks once painted (sampled
//    points compared with a picture taken after a settled warm-up run; polled every
//    0.5 ms); medians, their ratio, and the CPU time each start used until then;
//  - resident memory of each three seconds after start;
//  - bytes the program sends to the X server for its first frame and for one
//    countdown tick, counted by a relay between the program and the server;
//  - wake-ups of every thread between countdowns: context switches counted over five
//    seconds after the countdown ended.

#include "bench/app/ProcessSupport.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kNimbrelTitle = "Nimbrel";
constexpr const char* kBareTitle = "BareXClient";
constexpr const char* kFloorTitle = "FloorXClient";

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

struct Program {
    std::string path;
    std::string title;
    std::vector<std::string> args;
    // Tells apart two programs with one title.
    std::string label;
    std::vector<unsigned long> reference{};

    std::string Name() const { return label.empty() ? title : title + " (" + label + ")"; }
};

pid_t Start(const Program& program, const std::string& display = {}) {
    std::vector<std::string> strings{program.path};
    strings.insert(strings.end(), program.args.begin(), program.args.end());
    std::vector<char*> argv;
    for (std::string& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        if (display.empty() || std::strncmp(*e, "DISPLAY=", 8) != 0)
            envStrings.emplace_back(*e);
    }
    if (!display.empty())
        envStrings.push_back("DISPLAY=" + display);
    std::vector<char*> envp;
    for (std::string& s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawn(&pid, program.path.c_str(), nullptr, nullptr, argv.data(), envp.data()) == 0 ? pid : -1;
}

// Ends pid; the CPU time (user + system) it used, in milliseconds.
double StopCounting(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Waits for the window and then for its settled look; the time since t0, or -1.
double TimeToFirstFrame(Display* d, Clock::time_point t0, const Program& program) {
    const auto deadline = t0 + 10s;
    while (Clock::now() < deadline) {
        if (Window w = bench::FindMapped(d, program.title.c_str()); w && ReadSamples(d, w) == program.reference)
            return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        std::this_thread::sleep_for(500us);
    }
    return -1;
}

// Starts program, waits for its window to settle and keeps its picture; the pid, or -1.
pid_t WarmUp(Display* d, Program& program) {
    const pid_t pid = Start(program);
    for (auto until = Clock::now() + 10s; Clock::now() < until && program.reference.empty();
         std::this_thread::sleep_for(10ms)) {
        if (Window w = bench::FindMapped(d, program.title.c_str())) {
            std::this_thread::sleep_for(1500ms);
            program.reference = ReadSamples(d, w);
        }
    }
    return pid;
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

double RssMb(pid_t pid) { return ReadStatusField("/proc/" + std::to_string(pid) + "/status", "VmRSS") / 1024.0; }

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

template <typename T>
T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? T{} : values[values.size() / 2];
}

// A relay that serves as another display of the same server and counts, with times,
// the bytes clients send through it.
class CountingRelay {
public:
    struct Chunk {
        Clock::time_point at;
        size_t bytes;
    };

    ~CountingRelay() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (listener_ >= 0)
            close(listener_);
        if (!path_.empty())
            unlink(path_.c_str());
    }

    // Listens on a free display number in front of the server of DISPLAY.
    bool Start() {
        const char* display = std::getenv("DISPLAY");
        if (!display || display[0] != ':')
            return false;
        upstream_ = "/tmp/.X11-unix/X" + std::to_string(std::atoi(display + 1));
        for (int n = 900; n < 1000 && path_.empty(); ++n) {
            const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un a = Address(path);
            if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(fd, 4) == 0) {
                listener_ = fd;
                path_ = path;
                display_ = ":" + std::to_string(n);
            } else {
                close(fd);
            }
        }
        if (path_.empty())
            return false;
        thread_ = std::thread([this] { Run(); });
        return true;
    }

    const std::string& Display() const { return display_; }
    std::vector<Chunk> Chunks() {
        std::lock_guard lock(mutex_);
        return chunks_;
    }

private:
    static sockaddr_un Address(const std::string& path) {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
        return a;
    }

    // Pairs of (client, server) sockets; even entries of fds are clients.
    void Run() {
        std::vector<pollfd> fds;
        char buffer[65536];
        while (!stop_) {
            std::vector<pollfd> all{{listener_, POLLIN, 0}};
            all.insert(all.end(), fds.begin(), fds.end());
            if (poll(all.data(), all.size(), 50) <= 0)
                continue;
            if (all[0].revents & POLLIN) {
                const int client = accept(listener_, nullptr, nullptr);
                const int server = socket(AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un a = Address(upstream_);
                if (client >= 0 && connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
                    fds.push_back({client, POLLIN, 0});
                    fds.push_back({server, POLLIN, 0});
                } else {
                    close(client);
                    close(server);
                }
                continue;
            }
            for (size_t i = 0; i + 1 < all.size(); ++i) {
                if (!all[i + 1].revents)
                    continue;
                const size_t peer = i ^ 1;
                const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n <= 0 || !WriteAll(fds[peer].fd, buffer, size_t(n))) {
                    close(fds[i].fd);
                    close(fds[peer].fd);
                    fds.erase(fds.begin() + long(std::min(i, peer)), fds.begin() + long(std::min(i, peer)) + 2);
                    break;
                }
                if (i % 2 == 0) {
                    std::lock_guard lock(mutex_);
                    chunks_.push_back({Clock::now(), size_t(n)});
                }
            }
        }
        for (const pollfd& p : fds)
            close(p.fd);
    }

    static bool WriteAll(int fd, const char* data, size_t size) {
        while (size > 0) {
            const ssize_t n = write(fd, data, size);
            if (n <= 0)
                return false;
            data += n;
            size -= size_t(n);
        }
        return true;
    }

    std::string upstream_, path_, display_;
    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Chunk> chunks_;
};

struct TrafficFigures {
    size_t firstFrame = 0;
    size_t tickMedian = 0;
    size_t ticks = 0;
};

// Runs program once through the relay; the bytes until its first frame and, for a
// program with a countdown, per tick (bursts between 1.5 s and 9.5 s after the frame,
// which leaves out the first tick's list update and the last tick's end of countdown).
TrafficFigures MeasureTraffic(Display* d, const Program& program, bool countdown) {
    TrafficFigures figures;
    CountingRelay relay;
    if (!relay.Start())
        return figures;
    const auto t0 = Clock::now();
    const pid_t pid = Start(program, relay.Display());
    const double ms = TimeToFirstFrame(d, t0, program);
    const auto frameAt = t0 + std::chrono::microseconds(long(ms * 1000));
    if (countdown)
        std::this_thread::sleep_until(frameAt + 9500ms);
    StopCounting(pid);
    if (ms < 0)
        return figures;
    std::vector<size_t> bursts;
    Clock::time_point last{};
    for (const CountingRelay::Chunk& c : relay.Chunks()) {
        if (c.at <= frameAt) {
            figures.firstFrame += c.bytes;
        } else if (c.at > frameAt + 1500ms && c.at < frameAt + 9500ms) {
            if (bursts.empty() || c.at - last > 300ms)
                bursts.push_back(0);
            bursts.back() += c.bytes;
            last = c.at;
        }
    }
    figures.ticks = bursts.size();
    figures.tickMedian = Median(bursts);
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: app_startup_bench NIMBREL BARE_CLIENT [RUNS [--floor CLIENT FONTS_CONF] "
                     "[--before NIMBREL]]\n");
        return 2;
    }
    Program nimbrel{argv[1], kNimbrelTitle, {}, ""};
    Program bare{argv[2], kBareTitle, {kBareTitle}, ""};
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 15;
    // Optional: the floor of the libraries, and an earlier build to compare with.
    std::vector<Program> others;
    for (int i = 4; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--floor" && i + 2 < argc) {
            others.push_back({argv[i + 1], kFloorTitle, {kFloorTitle, argv[i + 2]}, ""});
            i += 2;
        } else if (option == "--before" && i + 1 < argc) {
            others.push_back({argv[++i], kNimbrelTitle, {}, "before"});
        } else {
            std::fprintf(stderr, "app_startup_bench: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "app_startup_bench: no display\n");
        return 2;
    }
    XSetErrorHandler(bench::IgnoreXErrors);

    // Warm-up runs: fill the caches and give the settled pictures; memory at three seconds.
    std::vector<Program*> programs{&bare};
    for (Program& p : others)
        programs.push_back(&p);
    std::map<const Program*, double> rss;
    for (Program* p : programs) {
        const auto started = Clock::now();
        const pid_t warm = WarmUp(d, *p);
        std::this_thread::sleep_until(started + 3s);
        rss[p] = RssMb(warm);
        StopCounting(warm);
        if (p->reference.empty()) {
            std::fprintf(stderr, "app_startup_bench: the window of %s never appeared\n", p->path.c_str());
            return 1;
        }
    }
    const auto nimbrelStart = Clock::now();
    const pid_t pid = WarmUp(d, nimbrel);
    if (nimbrel.reference.empty()) {
        std::fprintf(stderr, "app_startup_bench: a window never appeared\n");
        StopCounting(pid);
        return 1;
    }
    std::this_thread::sleep_until(nimbrelStart + 3s);
    rss[&nimbrel] = RssMb(pid);
    programs.push_back(&nimbrel);

    // Idle between countdowns: the countdown ends ten seconds after the search.
    std::this_thread::sleep_until(nimbrelStart + 11s);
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
    StopCounting(pid);

    // Interleaved, and each program first in turn, so a busy moment hits all alike.
    std::map<const Program*, std::vector<double>> wall, cpu;
    for (int i = 0; i < runs; ++i) {
        std::vector<Program*> order = programs;
        std::rotate(order.begin(), order.begin() + i % long(order.size()), order.end());
        for (const Program* p : order) {
            const auto t0 = Clock::now();
            const pid_t run = Start(*p);
            const double ms = TimeToFirstFrame(d, t0, *p);
            cpu[p].push_back(StopCounting(run));
            // The next start must not find this window before the server drops it.
            for (auto until = Clock::now() + 2s; Clock::now() < until && bench::FindMapped(d, p->title.c_str());)
                std::this_thread::sleep_for(1ms);
            if (ms < 0) {
                std::fprintf(stderr, "app_startup_bench: run %d of %s never showed its settled window\n", i,
                             p->path.c_str());
                return 1;
            }
            wall[p].push_back(ms);
        }
    }
    const double bareWall = Median(wall[&bare]), bareCpu = Median(cpu[&bare]);
    for (const Program* p : programs) {
        const auto& t = wall[p];
        std::printf(
            "%-18s exec to first painted frame over %d runs: median %.1f ms (min %.1f, max %.1f), "
            "CPU time median %.1f ms; %.1fx / %.1fx the bare client (wall / CPU); "
            "resident memory 3 s after start %.1f MB\n",
            p->Name().c_str(), runs, Median(t), *std::min_element(t.begin(), t.end()),
            *std::max_element(t.begin(), t.end()), Median(cpu[p]), Median(t) / bareWall, Median(cpu[p]) / bareCpu,
            rss[p]);
    }
    std::printf("ratio Nimbrel / bare client: %.1fx wall, %.1fx CPU\n", Median(wall[&nimbrel]) / bareWall,
                Median(cpu[&nimbrel]) / bareCpu);
    std::printf("resident memory 3 s after start: BareXClient %.1f MB, Nimbrel %.1f MB\n", rss[&bare], rss[&nimbrel]);

    const TrafficFigures bareBytes = MeasureTraffic(d, bare, false);
    const TrafficFigures nimbrelBytes = MeasureTraffic(d, nimbrel, true);
    std::printf("bytes sent to the X server for the first frame: BareXClient %zu, Nimbrel %zu\n", bareBytes.firstFrame,
                nimbrelBytes.firstFrame);
    std::printf("bytes sent to the X server per countdown tick: median %zu over %zu ticks\n", nimbrelBytes.tickMedian,
                nimbrelBytes.ticks);
    XCloseDisplay(d);
    return wakeups == 0 ? 0 : 3;
}
