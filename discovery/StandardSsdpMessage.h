#pragma once
// Parsers of standard-group SSDP: the answer to an M-SEARCH and the device
// description its LOCATION points at. Pure functions of the bytes.

#include <optional>
#include <string>
#include <string_view>

struct StandardSsdpAnswer {
    std::string location;
    std::string uuid; // from USN "uuid:...", without the prefix
};

// An "HTTP/1.1 200" answer with a LOCATION and a USN uuid, else nullopt.
// Header names are matched without regard to case.
std::optional<StandardSsdpAnswer> ParseStandardSsdpAnswer(std::string_view text);

struct DeviceDescription {
    std::string udn; // without "uuid:"
    std::string friendlyName;
    std::string manufacturer;
    std::string modelName;
    // presentationURL read against URLBase, else against location; empty when
    // the description has none or it is no usable http(s) URL.
    std::string presentationUrl;
};

// The root device of a description; nullopt when xml is not one. Document
// type declarations and entities are never expanded.
std::optional<DeviceDescription> ParseDeviceDescription(std::string_view xml, std::string_view location);
