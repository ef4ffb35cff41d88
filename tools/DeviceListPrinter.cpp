#include "tools/DeviceListPrinter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <utility>

std::string PrintableText(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            c = '?';
    }
    return out;
}

namespace {

// Length of the valid UTF-8 sequence starting at text[i], or 0.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    unsigned min = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2, min = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3, min = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4, min = 0x10000;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    unsigned code = lead & (0x7f >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xc0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3f);
    }
    if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return 0;
    return length;
}

} // namespace

std::string JsonString(std::string_view bytes) {
    std::string out = "\"";
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte >= 0x80) {
            const std::size_t length = Utf8SequenceLength(bytes, i);
            out += length == 0 ? std::string_view("\\ufffd") : bytes.substr(i, length);
            i += std::max<std::size_t>(length, 1);
            continue;
        }
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
        } else if (byte < 0x20 || byte == 0x7f) {
            std::array<char, 8> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\u%04x", byte);
            out += escaped.data();
        } else {
            out += static_cast<char>(byte);
        }
        ++i;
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
        out << (i == 0 ? "\n" : ",\n") << "  {";
        PrintDeviceFields(out, devices[i]);
        out << "}";
    }
    out << (devices.empty() ? "]\n" : "\n]\n");
}

void PrintDeviceChange(std::ostream& out, const DeviceChange& change) {
    static constexpr const char* Names[] = {"added", "changed", "removed", "cleared"};
    out << "{\"change\": \"" << Names[static_cast<int>(change.kind)] << "\"";
    if (change.kind != DeviceChange::Kind::Cleared) {
        out << ", ";
        PrintDeviceFields(out, change.entry);
    }
    out << "}\n";
}
