#include "tools/SimOptions.h"

#include <charconv>
#include <functional>
#include <map>

namespace {

bool ParseInt(const std::string& text, int low, int high, int& value) {
    int parsed = 0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (status != std::errc() || end != text.data() + text.size() || parsed < low || parsed > high)
        return false;
    value = parsed;
    return true;
}

} // namespace

std::optional<SimOptions> ParseSimOptions(const std::vector<std::string>& arguments, std::string& error, bool& help) {
    SimOptions options;
    help = false;
    using Setter = std::function<bool(const std::string&)>;
    auto text = [](std::string& field) { return Setter([&field](const std::string& v) { return field = v, true; }); };
    auto list = [](std::vector<std::string>& field) {
        return Setter([&field](const std::string& v) { return field.push_back(v), true; });
    };
    auto number = [](int& field, int low, int high) {
        return Setter([&field, low, high](const std::string& v) { return ParseInt(v, low, high, field); });
    };
    const std::map<std::string, Setter> setters = {
        {"--address", text(options.address)},
        {"--kind", number(options.kind, 0, 255)},
        {"--opcode", number(options.opcode, 0, 255)},
        {"--length", number(options.length, 1, 2048)},
        {"--text", text(options.text)},
        {"--id", text(options.id)},
        {"--host", text(options.host)},
        {"--vendor", text(options.vendor)},
        {"--product", text(options.product)},
        {"--reply-file", text(options.replyFile)},
        {"--delay-ms", number(options.delayMs, 0, 60000)},
        {"--record", text(options.recordFile)},
        {"--ready-file", text(options.readyFile)},
        {"--ms", number(options.milliseconds, 0, 3600000)},
        {"--os-version", text(options.osVersion)},
        {"--extra", text(options.extra)},
        {"--location", text(options.location)},
        {"--header", list(options.headers)},
        {"--omit", list(options.omit)},
        {"--response-file", text(options.responseFile)},
        {"--notify-file", text(options.notifyFile)},
    };
    const std::map<std::string, std::function<void()>> flags = {
        {"--no-broadcast", [&] { options.broadcast = false; }},
        {"--no-ssdp", [&] { options.ssdp = false; }},
        {"--notify", [&] { options.notify = true; }},
        {"--skip-first", [&] { options.skipFirst = true; }},
    };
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
            return std::nullopt;
        }
        if (i + 1 >= arguments.size()) {
            error = argument + " wants a value";
            return std::nullopt;
        }
        if (!setter->second(arguments[++i])) {
            error = "bad value '" + arguments[i] + "' for " + argument;
            return std::nullopt;
        }
    }
    return options;
}

std::string ReplyText(const SimOptions& options) {
    if (!options.text.empty())
        return options.text;
    return "id=" + options.id + "&host=" + options.host + "&vendor=" + options.vendor + "&product=" + options.product;
}
