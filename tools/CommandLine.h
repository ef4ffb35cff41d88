#pragma once
// The tools' common answer to their parsed command line.

#include <iostream>
#include <optional>
#include <string>

// The exit code when the program must stop here: 0 after printing the usage
// for --help, 2 after a bad argument (message and usage on stderr).
template <class Options>
std::optional<int> ExitCodeForArguments(const char* program, const char* usage, const std::optional<Options>& options,
                                        const std::string& error, bool help) {
    if (!options) {
        std::cerr << program << ": " << error << "\n" << usage;
        return 2;
    }
    if (help) {
        std::cout << usage;
        return 0;
    }
    return std::nullopt;
}
