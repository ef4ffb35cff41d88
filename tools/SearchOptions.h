#pragma once
// Command line of nimbrel-search.

#include <optional>
#include <string>
#include <vector>

struct SearchOptions {
    int milliseconds = 10000; // wait after each search
    int cycles = 1;           // searches, one wait apart
    bool json = false;
    bool watch = false;      // print changes as they happen until interrupted
    bool refresh = false;    // empty the table before each cycle and count each cycle's devices
    bool version = false;    // print the version and stop
    std::string logFile;     // empty: log off
    bool allSources = false; // also the standard searches, not only the own protocols
};

// Nullopt with a message in error on bad arguments; help asked for sets help.
std::optional<SearchOptions> ParseSearchOptions(const std::vector<std::string>& arguments, std::string& error,
                                                bool& help);
