#pragma once
// The URLs discovery follows or hands on: plain http(s) with an IPv4 address
// as host, so that a URL can be held to the device that gave it.

#include <optional>
#include <string>
#include <string_view>

struct HttpUrl {
    std::string scheme; // "http" or "https", lower case
    std::string host;   // a canonical IPv4 address
    int port = 0;       // 80 or 443 when the URL names none
    std::string path;   // from the first '/', with any query; "/" when empty
};

// Nullopt for anything else: other schemes, host names, user names, bad
// ports, blanks or control characters.
std::optional<HttpUrl> ParseHttpUrl(std::string_view text);
// reference (absolute, "/path" or "relative/path") read against base, as
// text. Nullopt when either is no usable URL.
std::optional<std::string> ResolveHttpUrl(std::string_view base, std::string_view reference);
// True when text is a usable URL whose host is address.
bool IsUrlOfHost(std::string_view text, std::string_view address);

// ASCII letters compared without regard to case.
bool EqualNoCase(std::string_view a, std::string_view b);
// The value of the first header called name (any case) of an HTTP-shaped
// message, without surrounding blanks; nullopt when there is none. The
// first line (request or status) is never a header.
std::optional<std::string_view> HeaderValue(std::string_view message, std::string_view name);
