#include "platform/storage/GvfsMounts.h"

#include <cctype>
#include <filesystem>
#include <map>

namespace platform {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The entry names escape ',', '=' and other bytes as %XX.
std::string Unescape(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A '%' without two hex digits after it is copied as it is: "%2C" gives ',', while "%G1"
        // stays "%G1".
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Percent-encodes everything but the unreserved characters and `keep`.
std::string UriEscape(std::string_view text, std::string_view keep = {}) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        // For example "a b" gives "a%20b"; with keep "[]:" an address such as "[fe80::1]" keeps
        // its brackets and colons.
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || keep.find(char(c)) != keep.npos) {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::map<std::string, std::string> ParseKeys(std::string_view keys) {
    std::map<std::string, std::string> values;
    while (!keys.empty()) {
        size_t comma = keys.find(',');
        std::string_view item = keys.substr(0, comma);
        keys = comma == keys.npos ? std::string_view{} : keys.substr(comma + 1);
        size_t equals = item.find('=');
        // An item without '=' is skipped; a key that repeats keeps its last value.
        if (equals != item.npos) {
            values[Unescape(item.substr(0, equals))] = Unescape(item.substr(equals + 1));
        }
    }
    return values;
}

} // namespace

std::optional<NetworkConnection> ParseGvfsMountName(std::string_view name) {
    size_t colon = name.find(':');
    if (colon == name.npos) {
        return std::nullopt;
    }
    std::string_view type = name.substr(0, colon);
    if (type != "smb-share" && type != "smb-server") {
        return std::nullopt;
    }
    auto keys = ParseKeys(name.substr(colon + 1));
    // Missing keys read as empty strings, because operator[] inserts them.
    const std::string& server = keys["server"];
    const std::string& share = keys["share"];
    if (server.empty() || (type == "smb-share" && share.empty())) {
        return std::nullopt;
    }
    // A mount made with a user name only answers to a URI that carries it.
    std::string user;
    if (!keys["user"].empty()) {
        // With a domain, the user part becomes "DOMAIN;bob@", and without one it is just "bob@".
        user = keys["domain"].empty() ? UriEscape(keys["user"])
                                      : UriEscape(keys["domain"]) + ";" + UriEscape(keys["user"]);
        user += '@';
    }
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on a chain of string operator+.
    std::string uri = "smb://" + user + UriEscape(server, "[]:");
    if (!keys["port"].empty()) {
        uri += ':';
        uri += UriEscape(keys["port"]);
    }
    uri += '/';
    uri += UriEscape(share);
    return NetworkConnection{server, uri, {}};
}

std::vector<NetworkConnection> ReadGvfsConnections(const std::string& root) {
    std::vector<NetworkConnection> connections;
    std::error_code error;
    // A missing or unreadable folder sets the error and ends the loop, so the result is empty.
    for (std::filesystem::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        if (auto connection = ParseGvfsMountName(it->path().filename().string())) {
            connections.push_back(std::move(*connection));
        }
    }
    return connections;
}

} // namespace platform
