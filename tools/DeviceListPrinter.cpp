#include "tools/DeviceListPrinter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "discovery/Utf8.h"

std::string PrintableText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8Length(text, i);
        // With length 0 this still takes one byte, so the loop always advances.
        const std::string_view character = text.substr(i, std::max<std::size_t>(length, 1));
        out += length == 0 || IsControl(character) ? std::string_view("?") : character;
        i += character.size();
    }
    return out;
}

std::string JsonString(std::string_view bytes) {
    std::string out = "\"";
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = Utf8Length(bytes, i);
        if (length == 0) {
            out += "\\ufffd";
            ++i;
            continue;
        }
        const std::string_view character = bytes.substr(i, length);
        i += length;
        if (character == "\"" || character == "\\") {
            out += '\\';
            out += character;
        } else if (IsControl(character)) {
            // C1 controls are legal in JSON, but a terminal showing the text acts on them.
            std::array<char, 8> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\u%04x", static_cast<unsigned char>(character.back()));
            out += escaped.data();
        } else {
            out += character;
        }
    }
    return out + "\"";
}

void PrintDeviceColumns(std::ostream& out, const std::vector<DeviceEntry>& devices) {
    std::vector<std::array<std::string, 4>> rows{{"HOST NAME", "IP ADDRESS", "PRODUCT", "IDENTIFIER"}};
    for (const DeviceEntry& device : devices) {
        rows.push_back({PrintableText(DeviceText(device.host_name)), PrintableText(DeviceText(device.ip_address)),
                        PrintableText(DeviceText(device.product)), PrintableText(DeviceText(device.device_id))});
    }
    std::array<std::size_t, 4> widths{};
    for (const auto& row : rows) {
        for (std::size_t column = 0; column < row.size(); ++column) {
            // Widths count bytes, the header row included.
            widths[column] = std::max(widths[column], row[column].size());
        }
    }
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            line += row[column];
            if (column + 1 < row.size())
                line += std::string(widths[column] - row[column].size() + 2, ' ');
        }
        out << line << '\n';
    }
}

namespace {

// The fields of one device inside a JSON object, without the braces.
void PrintDeviceFields(std::ostream& out, const DeviceEntry& d) {
    out << "\"device_id\": " << JsonString(DeviceText(d.device_id))
        << ", \"ip_address\": " << JsonString(DeviceText(d.ip_address))
        << ", \"host_name\": " << JsonString(DeviceText(d.host_name))
        << ", \"product\": " << JsonString(DeviceText(d.product))
        << ", \"extra_info\": " << JsonString(DeviceText(d.extra_info))
        << ", \"os_version\": " << JsonString(DeviceText(d.os_version))
        << ", \"vendor\": " << JsonString(DeviceText(d.vendor)) << ", \"kind\": " << d.kind
        << ", \"lifetime\": " << d.lifetime << ", \"age\": " << d.age << ", \"sources\": [";
    // The table's order fixes the order of names in "sources"; bits not listed here are not
    // printed.
    static constexpr std::pair<std::uint32_t, const char*> SourceNames[] = {{DEVICE_SOURCE_OWN, "own"},
                                                                            {DEVICE_SOURCE_SSDP, "ssdp"},
                                                                            {DEVICE_SOURCE_WSD, "wsd"},
                                                                            {DEVICE_SOURCE_DNSSD, "dnssd"}};
    const char* separator = "";
    for (const auto& [bit, name] : SourceNames) {
        if ((d.sources & bit) == 0)
            continue;
        out << separator << '"' << name << '"';
        separator = ", ";
    }
    out << "], \"admin_url\": " << JsonString(AdminUrl(d)) << ", \"mac\": " << JsonString(DeviceText(d.mac));
}

} // namespace

void PrintDeviceJson(std::ostream& out, const std::vector<DeviceEntry>& devices) {
    out << "[";
    for (std::size_t i = 0; i < devices.size(); ++i) {
        // The first object follows a newline, later ones a comma and newline; an empty list prints
        // "[]".
        out << (i == 0 ? "\n" : ",\n") << "  {";
        PrintDeviceFields(out, devices[i]);
        out << "}";
    }
    out << (devices.empty() ? "]\n" : "\n]\n");
}

void PrintDeviceChange(std::ostream& out, const DeviceChange& change) {
    static constexpr const char* Names[] = {"added", "changed", "removed", "cleared"};
    // Names is indexed by the Kind's integer value, so its order must follow the enum's.
    out << "{\"change\": \"" << Names[static_cast<int>(change.kind)] << "\"";
    // A cleared change carries no device, so only the change name is printed.
    if (change.kind != DeviceChange::Kind::Cleared) {
        out << ", ";
        PrintDeviceFields(out, change.entry);
    }
    out << "}\n";
}
