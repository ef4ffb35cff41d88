#pragma once
// A simulator's command line as a table: options that take a value, and flags.

#include <functional>
#include <map>
#include <string>
#include <vector>

// Stores value; false when it is no good for the option.
using OptionSetter = std::function<bool(const std::string& value)>;
using OptionSetters = std::map<std::string, OptionSetter>;
using OptionFlags = std::map<std::string, std::function<void()>>;

OptionSetter TextOption(std::string& field);
OptionSetter ListOption(std::vector<std::string>& field);
// A whole number from low to high.
OptionSetter NumberOption(int& field, int low, int high);

// Applies every argument; false with a message in error on an unknown
// argument or a missing or bad value. --help or -h sets help.
bool ParseOptionTable(const std::vector<std::string>& arguments, const OptionSetters& setters, const OptionFlags& flags,
                      std::string& error, bool& help);
