/*
 * Fills a SimOptions from the command line through a table of setters and flags bound to its
 * fields, with ranges that keep kind and opcode within a byte and length within 1 to 2048.
 * ReplyText supplies the key=value text of the broadcast reply when none is given outright.
 */
#include "tools/SimOptions.h"

#include "tools/OptionTable.h"

std::optional<SimOptions> ParseSimOptions(const std::vector<std::string>& arguments, std::string& error, bool& help) {
    SimOptions options;
    // The setters and flags hold references to the local options, which is why it is returned only
    // after ParseOptionTable has run.
    const OptionSetters setters = {
        {"--address", TextOption(options.address)},
        {"--kind", NumberOption(options.kind, 0, 255)},
        {"--opcode", NumberOption(options.opcode, 0, 255)},
        {"--length", NumberOption(options.length, 1, 2048)},
        {"--text", TextOption(options.text)},
        {"--id", TextOption(options.id)},
        {"--host", TextOption(options.host)},
        {"--vendor", TextOption(options.vendor)},
        {"--product", TextOption(options.product)},
        {"--reply-file", TextOption(options.replyFile)},
        {"--delay-ms", NumberOption(options.delayMs, 0, 60000)},
        {"--record", TextOption(options.recordFile)},
        {"--ready-file", TextOption(options.readyFile)},
        {"--ms", NumberOption(options.milliseconds, 0, 3600000)},
        {"--os-version", TextOption(options.osVersion)},
        {"--extra", TextOption(options.extra)},
        {"--location", TextOption(options.location)},
        {"--header", ListOption(options.headers)},
        {"--omit", ListOption(options.omit)},
        {"--response-file", TextOption(options.responseFile)},
        {"--notify-file", TextOption(options.notifyFile)},
    };
    // Each flag turns its default around; flags take no value.
    const OptionFlags flags = {
        {"--no-broadcast", [&] { options.broadcast = false; }},
        {"--no-ssdp", [&] { options.ssdp = false; }},
        {"--notify", [&] { options.notify = true; }},
        {"--skip-first", [&] { options.skipFirst = true; }},
    };
    if (!ParseOptionTable(arguments, setters, flags, error, help))
        return std::nullopt;
    return options;
}

std::string ReplyText(const SimOptions& options) {
    if (!options.text.empty())
        return options.text;
    // The defaults give "id=SIM-0001&host=SIMNAS&vendor=SimVendor&product=SIM-100"; the values are
    // inserted as given.
    return "id=" + options.id + "&host=" + options.host + "&vendor=" + options.vendor + "&product=" + options.product;
}
