/*
 * Each setter is a closure holding a reference to its field, so the fields must outlive the table.
 * ParseOptionTable checks each argument in turn for help, then a flag, then a setter that takes
 * the next argument; the first failure stops it with a message.
 */
#include "tools/OptionTable.h"

#include <charconv>

OptionSetter TextOption(std::string& field) {
    // Any text is stored, the empty one included; a repeated TextOption keeps the last value, a
    // ListOption keeps them all.
    return [&field](const std::string& value) { return field = value, true; };
}

OptionSetter ListOption(std::vector<std::string>& field) {
    return [&field](const std::string& value) { return field.push_back(value), true; };
}

OptionSetter NumberOption(int& field, int low, int high) {
    return [&field, low, high](const std::string& text) {
        int parsed = 0;
        const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        // The whole text must be the number: "12x", a value outside low..high or an overflow fails
        // and leaves the field unchanged.
        if (status != std::errc() || end != text.data() + text.size() || parsed < low || parsed > high)
            return false;
        field = parsed;
        return true;
    };
}

bool ParseOptionTable(const std::vector<std::string>& arguments, const OptionSetters& setters, const OptionFlags& flags,
                      std::string& error, bool& help) {
    help = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            help = true;
            continue;
        }
        if (const auto flag = flags.find(argument); flag != flags.end()) {
            flag->second();
            continue;
        }
        const auto setter = setters.find(argument);
        if (setter == setters.end()) {
            error = "unknown argument '" + argument + "'";
            return false;
        }
        if (i + 1 >= arguments.size()) {
            error = argument + " wants a value";
            return false;
        }
        // The next argument is taken as the value even if it looks like an option: "--text --help"
        // stores "--help".
        if (!setter->second(arguments[++i])) {
            error = "bad value '" + arguments[i] + "' for " + argument;
            return false;
        }
    }
    return true;
}
