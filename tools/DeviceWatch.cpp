/*
 * BlockStopSignals turns SIGINT and SIGTERM into a readable descriptor. WatchDevices polls it
 * together with the subscription's wake descriptor, sends a search each time the period runs out,
 * and prints each batch of changes as JSON lines.
 */
#include "tools/DeviceWatch.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <sstream>

#include "discovery/Discovery.h"
#include "tools/DeviceListPrinter.h"

int BlockStopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signalfd(-1, &signals, SFD_CLOEXEC);
}

void WatchDevices(DeviceTable& table, std::chrono::milliseconds period, int stop, std::FILE* out) {
    // A period of 0 would send a search on every pass of the loop.
    period = std::max(period, std::chrono::milliseconds(1000));
    const auto subscription = table.Subscribe();
    // Set to now so the first pass searches at once.
    auto nextSearch = std::chrono::steady_clock::now();
    while (true) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= nextSearch) {
            SendSearchDeviceCommand();
            nextSearch = now + period;
        }
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextSearch - now);
        pollfd waits[] = {{subscription->WakeFd(), POLLIN, 0}, {stop, POLLIN, 0}};
        // duration_cast rounds down, so the extra millisecond keeps poll from waking just before
        // the search is due; 999.6 ms left waits 1000. A negative stop polls only the wake
        // descriptor.
        const int ready = ::poll(waits, stop < 0 ? 1 : 2, static_cast<int>(wait.count()) + 1);
        if (ready < 0 && errno != EINTR)
            return;
        // The stop is checked before the changes, so changes still pending at that moment are not
        // printed.
        if (waits[1].revents != 0)
            return;
        if (waits[0].revents == 0)
            continue;
        // A batch is gathered first and written with one fputs and flush.
        std::ostringstream lines;
        for (const DeviceChange& change : subscription->TakeChanges())
            PrintDeviceChange(lines, change);
        std::fputs(lines.str().c_str(), out);
        std::fflush(out);
    }
}
