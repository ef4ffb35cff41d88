// nimbrel-search: runs discovery as the program does (workers started, a
// search cycle), waits, and prints the devices found.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <thread>

#include "discovery/DeviceTable.h"
#include "discovery/SearchCoordinator.h"
#include "tools/CommandLine.h"
#include "tools/DeviceListPrinter.h"
#include "tools/SearchOptions.h"

namespace {

constexpr const char* Usage =
    "usage: nimbrel-search [--seconds N] [--cycles N] [--json] [--log FILE]\n"
    "  --seconds N  wait N seconds (fractions allowed) for answers after the search (default 10)\n"
    "  --cycles N   search N times, each followed by the wait (default 1)\n"
    "  --json       print a JSON array with every field of each device\n"
    "  --log FILE   write the discovery log to FILE (its copy goes to stderr)\n";

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  bool help = false;
  const auto options = ParseSearchOptions({argv + 1, argv + argc}, error, help);
  if (const auto code = ExitCodeForArguments("nimbrel-search", Usage, options, error, help)) return *code;

  // The log copies every line to standard output; keep that stream for the
  // result and let the copy go to stderr.
  FILE* result = stdout;
  if (!options->logFile.empty()) {
    std::fflush(stdout);
    FILE* saved = fdopen(dup(STDOUT_FILENO), "w");
    if (saved != nullptr && dup2(STDERR_FILENO, STDOUT_FILENO) >= 0) result = saved;
  }

  DeviceTable& table = GetDeviceTable();
  InitDeviceTable(table, options->logFile.empty() ? nullptr : options->logFile.c_str());
  for (int cycle = 0; cycle < options->cycles; ++cycle) {
    SendSearchDeviceCommand();
    std::this_thread::sleep_for(std::chrono::milliseconds(options->milliseconds));
  }
  ExitSearchDevice();
  WaitSearchDeviceStopped();

  std::ostringstream out;
  if (options->json) {
    PrintDeviceJson(out, table.CopyDevices());
  } else {
    PrintDeviceColumns(out, table.CopyDevices());
  }
  std::fputs(out.str().c_str(), result);
  std::fflush(result);
  return 0;
}
