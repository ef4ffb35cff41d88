#pragma once

#include <string>
#include <vector>

// What the command line asks for. The program takes no arguments of its own; only
// the two usual questions are answered.
enum class StartRequest { Run, Help, Version, BadArguments };

struct StartCommand {
    StartRequest request = StartRequest::Run;
    std::string problem; // for BadArguments: what was wrong, for the user
};

// args without the program name.
StartCommand ParseStartArguments(const std::vector<std::string>& args);

std::string UsageText();
std::string VersionText();
