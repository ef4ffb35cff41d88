/*
 * Parses the search tool's arguments in order with a fixed chain of tests. A repeated option
 * overrides the earlier one, and the first bad argument stops parsing with a message. An option
 * needing a value takes the next argument whatever it is; with none left it falls through to the
 * "wants a value" branch.
 */
#include "tools/SearchOptions.h"

#include <charconv>

namespace {

// Seconds, fractions allowed, as whole milliseconds.
std::optional<int> ParseSeconds(const std::string& text) {
    double value = 0;
    // from_chars accepts forms such as "1.5" and "1e2" but no leading '+' or whitespace.
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The range test is negated so NaN, for which every comparison is false, is rejected; infinity
    // is above 3600.
    if (status != std::errc() || end != text.data() + text.size() || !(value >= 0 && value <= 3600)) {
        return std::nullopt;
    }
    // The conversion truncates: 1.5 gives 1500, 0.0004 gives 0.
    return static_cast<int>(value * 1000);
}

} // namespace

std::optional<SearchOptions> ParseSearchOptions(const std::vector<std::string>& arguments, std::string& error,
                                                bool& help) {
    SearchOptions options;
    help = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == "--json") {
            options.json = true;
        } else if (argument == "--watch") {
            options.watch = true;
        } else if (argument == "--refresh") {
            options.refresh = true;
        } else if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--seconds" && hasValue) {
            // The value may begin with "--": "--seconds --json" takes "--json" and fails as no
            // number.
            const auto seconds = ParseSeconds(arguments[++i]);
            if (!seconds) {
                error = "--seconds wants a number from 0 to 3600, not '" + arguments[i] + "'";
                return std::nullopt;
            }
            options.milliseconds = *seconds;
        } else if (argument == "--cycles" && hasValue) {
            const std::string& value = arguments[++i];
            // The parse writes straight into cycles; on failure the options are dropped anyway, so
            // the partly written value is never returned.
            const auto [end, status] = std::from_chars(value.data(), value.data() + value.size(), options.cycles);
            if (status != std::errc() || end != value.data() + value.size() || options.cycles < 1 ||
                options.cycles > 1000) {
                error = "--cycles wants a whole number from 1 to 1000, not '" + value + "'";
                return std::nullopt;
            }
        } else if (argument == "--sources" && hasValue) {
            const std::string& value = arguments[++i];
            if (value != "all" && value != "own") {
                error = "--sources wants 'all' or 'own', not '" + value + "'";
                return std::nullopt;
            }
            // "own" sets false outright, so a later "own" undoes an earlier "all".
            options.allSources = value == "all";
        } else if (argument == "--log" && hasValue) {
            options.logFile = arguments[++i];
            // The empty path is refused because an empty logFile means logging is off.
            if (options.logFile.empty()) {
                error = "--log wants a file path";
                return std::nullopt;
            }
        } else if (argument == "--seconds" || argument == "--cycles" || argument == "--log" ||
                   argument == "--sources") {
            error = argument + " wants a value";
            return std::nullopt;
        } else {
            error = "unknown argument '" + argument + "'";
            return std::nullopt;
        }
    }
    return options;
}
