#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The user's settings: "key=value" lines in $XDG_CONFIG_HOME/nimbrel/nimbrel.conf.
// Lines this program does not understand (other keys, comments, anything a newer or
// older version wrote) are kept as they are when it writes the file again.
class ConfigFile {
public:
    // The key of the window's toggle for devices of other protocols: "true" or "false".
    static constexpr std::string_view kOtherDevices = "other_devices";

    // Reads path. A missing file is an empty one; any other failure leaves the
    // settings empty, says why in Problem() and keeps Save from replacing the file.
    static ConfigFile Load(const std::string& path);

    // The value of the last line with key, spaces around it taken off.
    std::optional<std::string> Get(std::string_view key) const;
    // Gives every line with key this value, or adds one at the end.
    void Set(std::string_view key, std::string_view value);
    std::string Text() const;
    // Creates the folder when needed and replaces the file in one rename. False,
    // with Problem() saying why, when it fails or the file was not read.
    bool Save();

    // A boolean setting: fallback when missing; fallback and a Problem() when the
    // value is neither "true" nor "false".
    bool GetBool(std::string_view key, bool fallback);

    const std::string& Problem() const { return problem; }
    const std::string& Path() const { return path; }

private:
    std::string path;
    std::vector<std::string> lines;
    bool readable = true;
    std::string problem;
};

// $XDG_CONFIG_HOME/nimbrel/nimbrel.conf (~/.config when unset); empty without a home.
std::string GetConfigFilePath();
