#pragma once
// A device description fetched (or a SOAP request posted) over HTTP, within
// strict bounds: only from the address that answered, only from private or
// link-local addresses, at most MaxDescriptionSize bytes within
// DescriptionTimeout, redirects only on that same host. Plain HTTP only.

#include <optional>
#include <string>
#include <string_view>

// The body of location when every bound holds and the answer is 200, else
// nullopt. A readable cancelFd (when not -1) ends the fetch at once.
std::optional<std::string> FetchDescription(std::string_view location, std::string_view sender, int cancelFd = -1);
// The same for a SOAP request: body POSTed as contentType; a redirect is
// followed only when it keeps the POST (307, 308).
std::optional<std::string> PostDescription(std::string_view location, std::string_view sender,
                                           std::string_view contentType, std::string_view body, int cancelFd = -1);

// The status code and the body of a complete HTTP/1.x answer; a redirect's
// target in location. Nullopt when the answer is malformed.
struct HttpAnswer {
    int status = 0;
    std::string location;
    std::string body;
};
std::optional<HttpAnswer> ParseHttpAnswer(std::string_view bytes);
