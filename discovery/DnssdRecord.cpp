/*
 * Turns the resolved DNS-SD services of one host into a DeviceEntry. BuildDnssdEntry checks the
 * address and host name, then ranks the services by the order of discovery::DnssdServiceTypes.
 * Vendor, model and MAC come from the first ranked service whose TXT value passes CleanDeviceText
 * or NormaliseMac. AdminPage builds the admin URL, which always points at the resolved address.
 * TxtValue, CleanDeviceText and NormaliseMac are also offered on their own.
 */
#include "discovery/DnssdRecord.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "discovery/HttpUrl.h"
#include "discovery/Ipv4Address.h"
#include "discovery/Protocol.h"
#include "discovery/Utf8.h"

namespace {

// Only a plain decimal in 1..65535 is accepted: "8080" gives 8080, while "", "080", "80x" and
// "70000" give nullopt.
std::optional<int> PortNumber(std::string_view text) {
    int port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || text[0] == '0' || port < 1 ||
        port > 65535)
        return std::nullopt;
    return port;
}

// The page on address and port; path is the TXT "path", which must be an
// absolute path of printable ASCII.
std::optional<std::string> WebUrl(std::string_view scheme, const std::string& address, int port,
                                  std::string_view path) {
    // Only bytes 0x21..0x7E pass, so spaces and every byte of 0x80 or above make the path
    // unusable.
    const bool printable = std::all_of(path.begin(), path.end(), [](char c) { return c > 0x20 && c < 0x7F; });
    if (port < 1 || port > 65535 || path.empty() || path.front() != '/' || !printable)
        return std::nullopt;
    const std::string base = std::string(scheme) + "://" + address + ":" + std::to_string(port) + "/";
    // Resolving refuses a "//host" path, which would name another authority.
    auto url = ResolveHttpUrl(base, path);
    // The result must fit below AdminUrlSize and must still name the resolved address as its host.
    if (!url || url->size() >= AdminUrlSize || !IsUrlOfHost(*url, address))
        return std::nullopt;
    return url;
}

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

std::optional<std::string> FirstTxtText(const std::vector<const DnssdService*>& ranked, std::string_view key) {
    for (const DnssdService* service : ranked) {
        if (const auto value = TxtValue(service->txt, key)) {
            if (auto text = CleanDeviceText(*value))
                return text;
        }
    }
    return std::nullopt;
}

std::optional<std::string> AdminPage(const std::vector<const DnssdService*>& ranked, const std::string& address) {
    const auto pathOf = [](const DnssdService& service) {
        // A missing "path" item, or one without '=', gives "/".
        return std::string(TxtValue(service.txt, "path").value_or("/"));
    };
    for (const auto& [type, scheme] : {std::pair{"_https._tcp", "https"}, std::pair{"_http._tcp", "http"}}) {
        for (const DnssdService* service : ranked) {
            if (service->type != type)
                continue;
            if (auto url = WebUrl(scheme, address, service->port, pathOf(*service)))
                return url;
        }
    }
    for (const auto& [key, scheme] : {std::pair{"secure_admin_port", "https"}, std::pair{"admin_port", "http"}}) {
        for (const DnssdService* service : ranked) {
            // A service without the key yields "", which PortNumber refuses, so that service is
            // skipped.
            const auto port = PortNumber(TxtValue(service->txt, key).value_or(""));
            if (port) {
                if (auto url = WebUrl(scheme, address, *port, "/"))
                    return url;
            }
        }
    }
    return std::nullopt;
}

} // namespace

// An item without '=' is a name in full, so "path" matches a bare "PATH" item and yields nullopt.
std::optional<std::string_view> TxtValue(const std::vector<std::string>& txt, std::string_view key) {
    for (const std::string& item : txt) {
        const std::size_t equals = item.find('=');
        const std::string_view name = std::string_view(item).substr(0, equals);
        if (!EqualNoCase(name, key))
            continue;
        // Only the first item of a key counts, also when it has no value.
        if (equals == std::string::npos)
            return std::nullopt;
        return std::string_view(item).substr(equals + 1);
    }
    return std::nullopt;
}

// One invalid or control character anywhere refuses the whole text, even past the cut. cut keeps
// the last character boundary that still fits DeviceTextSize - 1 bytes, so a multi-byte character
// crossing that limit is dropped whole.
std::optional<std::string> CleanDeviceText(std::string_view text) {
    std::size_t cut = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8Length(text, at);
        if (length == 0 || IsControl(text.substr(at, length)))
            return std::nullopt;
        at += length;
        if (at <= DeviceTextSize - 1)
            cut = at;
    }
    const std::string_view kept = text.substr(0, cut);
    // Only spaces are trimmed; other blanks are controls and were refused above. An empty or
    // all-space result gives nullopt.
    const std::size_t first = kept.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    return std::string(kept.substr(first, kept.find_last_not_of(' ') - first + 1));
}

std::optional<std::string> NormaliseMac(std::string_view text) {
    // "AA-BB-CC-DD-EE-FF|11:22:33:44:55:66" is cut to its first item, "AA-BB-CC-DD-EE-FF".
    text = text.substr(0, text.find_first_of("|,"));
    std::string hex;
    const bool separated = text.size() == 17;
    if (!separated && text.size() != 12)
        return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Positions 2, 5, 8, 11 and 14 must all hold the same separator as position 2, either ':'
        // or '-'. "aa:bb-cc:dd:ee:ff" is refused.
        if (separated && i % 3 == 2) {
            if (c != text[2] || (c != ':' && c != '-'))
                return std::nullopt;
            continue;
        }
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        hex += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // hex holds exactly 12 hex digits here, so stoi cannot fail. The low bit of the first octet
    // marks a group address: "01:00:5e:…" gives 1 and is refused, while "aa:…" gives 0xaa, which
    // is even, and is kept.
    const int firstOctet = std::stoi(hex.substr(0, 2), nullptr, 16);
    if (hex == "000000000000" || (firstOctet & 1) != 0)
        return std::nullopt;
    std::string mac;
    // The result is always lowercase and colon-separated, for example "aa:bb:cc:dd:ee:ff".
    for (std::size_t i = 0; i < hex.size(); i += 2)
        mac += (i ? ":" : "") + hex.substr(i, 2);
    return mac;
}

std::optional<DeviceEntry> BuildDnssdEntry(const std::vector<DnssdService>& services) {
    if (services.empty())
        return std::nullopt;
    // Address and host name are taken from the first service; the caller passes only services of
    // that one host.
    const std::string& address = services.front().address;
    std::string hostName = AsciiLower(services.front().hostName);
    // "Box.Local." becomes "box.local", the form used as device_id.
    if (hostName.ends_with('.'))
        hostName.pop_back();
    // A name longer than a field is cut like any text: rows are told apart by address.
    if (!IsDeviceAddress(address) || !CleanDeviceText(hostName))
        return std::nullopt;
    std::string_view label = hostName;
    // "box.local" gives the label "box"; other names are kept whole.
    if (label.ends_with(".local"))
        label.remove_suffix(6);

    // The services in the order their TXT names are believed: the web page's
    // record first, where NAS firmware puts vendor, model and MAC.
    std::vector<const DnssdService*> ranked;
    // Services of a type missing from DnssdServiceTypes get no rank, so their TXT and ports are
    // never read.
    for (const std::string_view type : discovery::DnssdServiceTypes) {
        for (const DnssdService& service : services) {
            if (service.type == type)
                ranked.push_back(&service);
        }
    }

    DeviceEntry entry;
    InitDeviceEntry(entry);
    entry.kind = DEVICE_KIND_RESPONSE;
    entry.sources = DEVICE_SOURCE_DNSSD;
    // The dereference holds because the host name passed CleanDeviceText above.
    SetDeviceText(entry.device_id, *CleanDeviceText(hostName));
    SetDeviceText(entry.ip_address, address);
    SetDeviceText(entry.host_name, CleanDeviceText(label).value_or(""));
    SetDeviceText(entry.vendor, FirstTxtText(ranked, "vendor").value_or(""));
    SetDeviceText(entry.product, FirstTxtText(ranked, "model").value_or(""));
    // A service whose mac_address does not normalise is skipped in favour of the next ranked one.
    for (const DnssdService* service : ranked) {
        if (const auto mac = NormaliseMac(TxtValue(service->txt, "mac_address").value_or(""))) {
            SetDeviceText(entry.mac, *mac);
            break;
        }
    }
    if (const auto url = AdminPage(ranked, address))
        SetAdminUrl(entry, *url);
    return entry;
}
