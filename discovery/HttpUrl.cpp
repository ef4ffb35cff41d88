/*
 * Parses http(s) URLs whose host is a canonical IPv4 address, resolves references against a base
 * URL, and reads header values out of HTTP-shaped text. ParseHttpUrl is the single gate:
 * ResolveHttpUrl and IsUrlOfHost both go through it. ResolveHttpUrl turns the parsed form back
 * into text with Text, so a resolved URL always has a lower-case scheme and never shows a default
 * port.
 */
#include "discovery/HttpUrl.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "discovery/Ipv4Address.h"

namespace {

// Bytes up to 0x20 (space and the C0 controls, CR and LF among them) and DEL 0x7f are refused, so
// no parsed or resolved URL can carry a line break or a blank.
bool HasBlankOrControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
    });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

std::string Text(const HttpUrl& url) {
    const bool defaultPort = (url.scheme == "http" && url.port == 80) || (url.scheme == "https" && url.port == 443);
    return url.scheme + "://" + url.host + (defaultPort ? "" : ":" + std::to_string(url.port)) + url.path;
}

} // namespace

std::optional<HttpUrl> ParseHttpUrl(std::string_view text) {
    if (HasBlankOrControl(text))
        return std::nullopt;
    HttpUrl url;
    if (StartsWithNoCase(text, "http://")) {
        url.scheme = "http";
        url.port = 80;
    } else if (StartsWithNoCase(text, "https://")) {
        url.scheme = "https";
        url.port = 443;
    } else {
        return std::nullopt;
    }
    // The stored scheme has the same length as the prefix matched, so adding 3 also drops "://".
    text.remove_prefix(url.scheme.size() + 3);
    const std::size_t pathStart = text.find_first_of("/?#");
    const std::string_view authority = text.substr(0, pathStart);
    std::string_view rest = pathStart == std::string_view::npos ? std::string_view() : text.substr(pathStart);
    // The fragment is dropped and the query is kept.
    rest = rest.substr(0, rest.find('#'));
    const std::size_t colon = authority.find(':');
    url.host = authority.substr(0, colon);
    if (!IsCanonicalIPv4(url.host))
        return std::nullopt;
    if (colon != std::string_view::npos) {
        const std::string_view port = authority.substr(colon + 1);
        const auto [end, status] = std::from_chars(port.data(), port.data() + port.size(), url.port);
        if (port.empty() || status != std::errc() || end != port.data() + port.size() || url.port < 1 ||
            url.port > 65535) {
            return std::nullopt;
        }
    }
    // An empty rest becomes "/" and "?q" becomes "/?q".
    url.path = rest.empty() || rest.front() != '/' ? "/" + std::string(rest) : std::string(rest);
    return url;
}

std::optional<std::string> ResolveHttpUrl(std::string_view base, std::string_view reference) {
    if (reference.empty())
        return std::nullopt;
    // Any reference containing "://" is parsed as absolute, then either normalised through Text or
    // refused.
    if (reference.find("://") != std::string_view::npos) {
        const auto absolute = ParseHttpUrl(reference);
        return absolute ? std::optional(Text(*absolute)) : std::nullopt;
    }
    // A scheme-relative "//host/..." is another authority: refused like a name.
    if (reference.starts_with("//") || HasBlankOrControl(reference))
        return std::nullopt;
    // A relative reference is read only against a base that parses itself.
    auto url = ParseHttpUrl(base);
    if (!url)
        return std::nullopt;
    // A reference that starts with '/' replaces the whole path, including any query.
    if (reference.front() == '/') {
        url->path = reference;
    } else {
        // The query is cut before the last '/' is searched. With the base path "/a/b.xml?x=1/2"
        // and the reference "c.xml", the directory is "/a/b.xml", its prefix up to the last '/' is
        // "/a/", and the result is "/a/c.xml". Segments such as ".." are kept as written.
        const std::string directory = url->path.substr(0, url->path.find_first_of('?'));
        url->path = directory.substr(0, directory.rfind('/') + 1) + std::string(reference);
    }
    return Text(*url);
}

bool IsUrlOfHost(std::string_view text, std::string_view address) {
    const auto url = ParseHttpUrl(text);
    // Both sides are canonical spellings, so comparing the strings compares the addresses.
    return url && url->host == address;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast to unsigned char is needed because std::tolower is undefined for
               // negative char values.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::optional<std::string_view> HeaderValue(std::string_view message, std::string_view name) {
    // Cutting at the first blank line keeps the body from being searched.
    message = message.substr(0, message.find("\r\n\r\n"));
    // The search starts at the first CRLF, so the request or status line is never read as a
    // header; a message with no CRLF gives nullopt.
    for (std::size_t line = message.find("\r\n"); line != std::string_view::npos;) {
        const std::size_t next = message.find("\r\n", line + 2);
        const std::string_view header =
            message.substr(line + 2, next == std::string_view::npos ? next : next - line - 2);
        line = next;
        const std::size_t colon = header.find(':');
        // The whole text before the colon must match, so "Location :" does not match "Location".
        if (colon == std::string_view::npos || !EqualNoCase(header.substr(0, colon), name))
            continue;
        const std::string_view value = header.substr(colon + 1);
        const std::size_t first = value.find_first_not_of(" \t");
        if (first == std::string_view::npos)
            return std::string_view();
        return value.substr(first, value.find_last_not_of(" \t") - first + 1);
    }
    return std::nullopt;
}
