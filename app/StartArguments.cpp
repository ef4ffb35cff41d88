/*
 * Turns the arguments after the program name into one request; only a lone --help or --version is
 * answered.
 */
#include "app/StartArguments.h"

StartCommand ParseStartArguments(const std::vector<std::string>& args) {
    if (args.empty())
        return {};
    if (args.size() == 1 && args[0] == "--help")
        return {StartRequest::Help, {}};
    if (args.size() == 1 && args[0] == "--version")
        return {StartRequest::Version, {}};
    // With extra words after --help or --version, the second word is reported: {"--help", "-x"}
    // gives "unexpected argument '-x'".
    const std::string& first = args[0] == "--help" || args[0] == "--version" ? args[1] : args[0];
    return {StartRequest::BadArguments, "unexpected argument '" + first + "'"};
}

std::string UsageText() {
    return "Usage: nimbrel [--help | --version]\n"
           "\n"
           "Finds network storage devices on the local network and lists them in a window;\n"
           "Log In opens a device's web page, My Storage its shared folders.\n"
           "\n"
           "  --help     show this text and exit\n"
           "  --version  show the version and exit\n";
}

// NIMBREL_VERSION must expand to a string literal for this concatenation.
std::string VersionText() { return "nimbrel " NIMBREL_VERSION "\n"; }
