// nimbrel-search: runs discovery as the program does (workers started, a
// search cycle), waits, and prints the devices found.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <thread>

#include "discovery/Discovery.h"
#include "discovery/Protocol.h"
#include "tools/CommandLine.h"
#include "tools/DeviceListPrinter.h"
#include "tools/DeviceWatch.h"
#include "tools/NothingFoundHint.h"
#include "tools/SearchOptions.h"

namespace {

// Passed to ExitCodeForArguments along with the parse result; its last lines state the exit
// statuses main returns: 0 when a device was found, 1 when none was, 2 on bad arguments.
constexpr const char* Usage =
    "usage: nimbrel-search [--seconds N] [--cycles N] [--refresh] [--json] [--watch] [--sources all|own]\n"
    "                      [--log FILE]\n"
    "Finds the network storage devices on the local network and lists them.\n"
    "\n"
    "  --seconds N  wait N seconds (fractions allowed) for answers after the search (default 10)\n"
    "  --cycles N   search N times, each followed by the wait (default 1, at most 1000)\n"
    "  --refresh    empty the list before each search, as the window's Refresh does,\n"
    "               and print \"cycle N: K devices\" on stderr after each wait\n"
    "  --json       print a JSON array with every field of each device instead of columns\n"
    "  --watch      print one JSON object per line for each device added, changed or\n"
    "               removed, as it happens, searching again every --seconds, until\n"
    "               interrupted (Ctrl-C or SIGTERM)\n"
    "  --sources S  own (default): the storage devices' own protocols only; all: also\n"
    "               standard SSDP (239.255.255.250:1900, from port 1500), WS-Discovery\n"
    "               (239.255.255.250:3702, from port 1510) and each answering\n"
    "               device's description or metadata, for its name and admin page\n"
    "  --log FILE   write the discovery log to FILE (its copy goes to stderr)\n"
    "  --help       show this text\n"
    "  --version    show the version\n"
    "\n"
    "Searches: a broadcast probe from UDP port 67 to 255.255.255.255:68, and SSDP\n"
    "M-SEARCH to 239.143.255.250:1900 from port 1900 and from each local address\n"
    "(ports 1530, 1550, ...). Exit status 0 when a device was found, 1 when none\n"
    "was, 2 on bad arguments.\n";

// The path the user would pass to setcap.
std::string ProgramPath() {
    // Zero-filled, and readlink is given one byte less than the buffer, because readlink does not
    // write a terminating null.
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    // If readlink fails (-1) or returns nothing, the bare program name is used instead.
    return length > 0 ? self : "nimbrel-search";
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    bool help = false;
    // argv + 1 skips the program's own name; error and help are filled in by the parser.
    const auto options = ParseSearchOptions({argv + 1, argv + argc}, error, help);
    // When this yields a code (help, bad arguments), main exits with it; options is dereferenced
    // only after this check.
    if (const auto code = ExitCodeForArguments("nimbrel-search", Usage, options, error, help))
        return *code;
    if (options->version) {
        // NIMBREL_VERSION is joined to the surrounding literals at compile time, so it must be a
        // string-literal macro.
        std::cout << "nimbrel-search " NIMBREL_VERSION "\n";
        return 0;
    }

    // The log copies every line to standard output; keep that stream for the
    // result and let the copy go to stderr.
    FILE* result = stdout;
    if (!options->logFile.empty()) {
        // Flushed before fd 1 is redirected, so anything still buffered reaches the real standard
        // output.
        std::fflush(stdout);
        // Keeps a duplicate of the original stdout for the result while fd 1 is pointed at stderr;
        // if either call fails, result stays stdout.
        FILE* saved = fdopen(dup(STDOUT_FILENO), "w");
        if (saved != nullptr && dup2(STDERR_FILENO, STDOUT_FILENO) >= 0)
            result = saved;
    }

    // Stop signals are blocked only in watch mode; -1 tells WatchDevices nothing otherwise.
    const int stop = options->watch ? BlockStopSignals() : -1;
    DeviceTable& table = GetDeviceTable();
    InitDeviceTable(table, options->logFile.empty() ? nullptr : options->logFile.c_str(), options->allSources);
    if (options->watch) {
        // Returns once a stop signal arrives; the workers are then shut down and the exit status
        // is always 0.
        WatchDevices(table, std::chrono::milliseconds(options->milliseconds), stop, result);
        ExitSearchDevice();
        WaitSearchDeviceStopped();
        return 0;
    }
    for (int cycle = 0; cycle < options->cycles; ++cycle) {
        if (options->refresh)
            table.ClearDevices();
        SendSearchDeviceCommand();
        // Each cycle sends one search and then waits the full --seconds for answers before the
        // next.
        std::this_thread::sleep_for(std::chrono::milliseconds(options->milliseconds));
        if (options->refresh)
            std::fprintf(stderr, "cycle %d: %zu devices\n", cycle + 1, table.CopyDevices().size());
    }
    // Taken before the workers are stopped; used only for the hint when nothing is found.
    const SearchSockets sockets = ReadSearchSockets();
    ExitSearchDevice();
    WaitSearchDeviceStopped();

    // Copied after the workers have stopped, so the list can no longer change while it is printed.
    const auto devices = table.CopyDevices();
    std::ostringstream out;
    if (options->json) {
        PrintDeviceJson(out, devices);
    } else if (!devices.empty()) {
        PrintDeviceColumns(out, devices);
    }
    std::fputs(out.str().c_str(), result);
    std::fflush(result);
    // Printed to stderr, so JSON output stays clean; the status tells scripts.
    if (devices.empty()) {
        // The hint gets the search sockets, whether the broadcast port can be bound, and the path
        // to pass to setcap.
        std::cerr << NothingFoundHint(sockets, MayBindPort(discovery::BroadcastPort), ProgramPath());
        return 1;
    }
    return 0;
}
