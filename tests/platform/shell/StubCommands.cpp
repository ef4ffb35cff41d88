/*
 * Builds a temporary folder of shell scripts named after the given commands and puts it at the
 * front of PATH. The destructor restores PATH and removes the folder. Each script appends its
 * arguments to NAME.log beside it, one call per line. Calls re-reads that log until it has enough
 * lines or the time is up.
 */
#include "tests/platform/shell/StubCommands.h"

#include <cstdlib>
#include <fstream>
#include <thread>

StubCommands::StubCommands(const std::vector<std::string>& names) {
    char pattern[] = "/tmp/nimbrel-stubs-XXXXXX";
    folder_ = mkdtemp(pattern);
    for (const std::string& name : names) {
        std::filesystem::path script = folder_ / name;
        // printf repeats '[%s]' once for each argument, so a stub called with "mount -u X" logs
        // "[mount][-u][X]"; a call with no arguments logs "[]".
        std::ofstream(script) << "#!/bin/sh\n"
                              << "line=$(printf '[%s]' \"$@\")\n"
                              << "printf '%s\\n' \"$line\" >> '" << (folder_ / (name + ".log")).string() << "'\n";
        // owner_all replaces the scripts' permission bits so that the owner may run them.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    setenv("PATH", (folder_.string() + ":" + oldPath_).c_str(), 1);
}

StubCommands::~StubCommands() {
    setenv("PATH", oldPath_.c_str(), 1);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::vector<std::string> StubCommands::Calls(const std::string& name, size_t count,
                                             std::chrono::milliseconds timeout) const {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        std::vector<std::string> calls;
        std::ifstream log(folder_ / (name + ".log"));
        for (std::string line; std::getline(log, line);) {
            calls.push_back(line);
        }
        // The deadline is checked only after a read, so the last read happens after the timeout.
        // With the default count of 0, the first read is returned at once.
        if (calls.size() >= count || std::chrono::steady_clock::now() > deadline) {
            return calls;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
