#pragma once
// Prints the device table as aligned columns or as a JSON array, and its
// changes as one JSON object per line.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "discovery/DeviceEntry.h"
#include "discovery/DeviceSubscription.h"

// Device text made safe for a terminal: each control character (C1 ones
// included) and each byte that is not UTF-8 becomes '?'.
std::string PrintableText(std::string_view text);

// A JSON string literal of device bytes; bytes that are not valid UTF-8
// become U+FFFD so the output is always valid JSON, and control characters
// (C1 ones included) are escaped.
std::string JsonString(std::string_view bytes);

void PrintDeviceColumns(std::ostream& out, const std::vector<DeviceEntry>& devices);
void PrintDeviceJson(std::ostream& out, const std::vector<DeviceEntry>& devices);
// One line: {"change": "added"|"changed"|"removed", the device's fields} or
// {"change": "cleared"}.
void PrintDeviceChange(std::ostream& out, const DeviceChange& change);
