/*
 * Fetches a device's description over plain HTTP, only from the address that announced the device.
 * Fetch sets one deadline for the whole fetch and follows redirects in a loop. Each round, Request
 * builds an HTTP/1.0 message and Exchange sends it and reads until the peer closes, on a
 * nonblocking socket. Exchange waits through WaitFor on the socket and, when one is given, a
 * cancel descriptor. ParseHttpAnswer then takes out the status, the Location header and the body;
 * FetchDescription sends a GET and PostDescription a POST.
 */
#include "discovery/DescriptionFetch.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>

#include "discovery/DiscoveryLog.h"
#include "discovery/HttpUrl.h"
#include "discovery/Ipv4Address.h"
#include "discovery/Protocol.h"

namespace {

using Clock = std::chrono::steady_clock;

// Closes the descriptor on every way out.
struct Descriptor {
    // Negative when socket() failed; the destructor then closes nothing.
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

// Shared by every wait of one fetch, redirects included, so the whole fetch ends by one deadline;
// a negative cancelFd means no cancelling.
struct Bounds {
    Clock::time_point deadline;
    int cancelFd;
};

// Waits for events until the deadline; false on timeout, error or cancel.
bool WaitFor(int fd, short events, const Bounds& bounds) {
    while (true) {
        // Recomputed each round, so a poll interrupted by a signal never extends the total wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(bounds.deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd entries[] = {{fd, events, 0}, {bounds.cancelFd, POLLIN, 0}};
        // Without a cancel descriptor only the first entry is polled, so entries[1].revents keeps
        // its 0 and a ready socket returns true.
        const int ready = ::poll(entries, bounds.cancelFd < 0 ? 1 : 2, static_cast<int>(left));
        if (ready > 0)
            return entries[1].revents == 0;
        // A zero result is a timeout; the next round finds no time left and returns false, while
        // EINTR just polls again.
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

// A SOAP request: its body, POSTed with its content type.
struct Post {
    std::string_view contentType;
    std::string_view body;
};

std::string Request(const HttpUrl& url, const Post* post) {
    // HTTP/1.0 keeps the answer unchunked and ends it with the connection.
    std::string request = std::string(post ? "POST " : "GET ") + url.path + " HTTP/1.0\r\nHost: " + url.host + ":" +
                          std::to_string(url.port) + "\r\nConnection: close\r\n";
    if (post) {
        request += "Content-Type: " + std::string(post->contentType) +
                   "\r\nContent-Length: " + std::to_string(post->body.size()) + "\r\n\r\n";
        request += post->body;
    } else {
        request += "\r\n";
    }
    return request;
}

std::optional<std::string> Exchange(const HttpUrl& url, const std::string& request, const Bounds& bounds) {
    // Nonblocking so that connect, send and recv can each be bounded by the shared deadline.
    Descriptor socket{::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)};
    if (socket.fd < 0)
        return std::nullopt;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(url.port));
    // The host must be a literal IPv4 address; no name lookup is done, and anything else fails
    // here.
    if (inet_pton(AF_INET, url.host.c_str(), &address.sin_addr) != 1)
        return std::nullopt;
    // A nonblocking connect usually reports EINPROGRESS; writability marks its end and SO_ERROR
    // tells whether it succeeded.
    if (::connect(socket.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS || !WaitFor(socket.fd, POLLOUT, bounds))
            return std::nullopt;
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(socket.fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            return std::nullopt;
    }
    std::size_t sent = 0;
    // send may take only part of the request; EAGAIN or EINTR sends nothing and goes back to
    // waiting.
    while (sent < request.size()) {
        if (!WaitFor(socket.fd, POLLOUT, bounds))
            return std::nullopt;
        const ssize_t count = ::send(socket.fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (count < 0 && errno != EAGAIN && errno != EINTR)
            return std::nullopt;
        if (count > 0)
            sent += static_cast<std::size_t>(count);
    }
    std::string answer;
    char buffer[4096];
    while (true) {
        if (!WaitFor(socket.fd, POLLIN, bounds))
            return std::nullopt;
        const ssize_t count = ::recv(socket.fd, buffer, sizeof buffer, 0);
        // With HTTP/1.0 and Connection: close, the peer closing ends the answer.
        if (count == 0)
            return answer;
        if (count < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            return std::nullopt;
        }
        // Checked before appending, so the answer never grows past MaxDescriptionSize.
        if (answer.size() + static_cast<std::size_t>(count) > discovery::MaxDescriptionSize)
            return std::nullopt;
        answer.append(buffer, static_cast<std::size_t>(count));
    }
}

} // namespace

std::optional<HttpAnswer> ParseHttpAnswer(std::string_view bytes) {
    const std::size_t headerEnd = bytes.find("\r\n\r\n");
    if (headerEnd == std::string_view::npos || !bytes.starts_with("HTTP/1."))
        return std::nullopt;
    const std::string_view head = bytes.substr(0, headerEnd);
    HttpAnswer answer;
    const std::size_t statusStart = head.find(' ');
    // Three status digits must follow the first space: in HTTP/1.1 200 OK the space is at 8 and
    // the digits 200 fill 9 to 11.
    if (statusStart == std::string_view::npos || statusStart + 4 > head.size())
        return std::nullopt;
    const auto [end, status] =
        std::from_chars(head.data() + statusStart + 1, head.data() + statusStart + 4, answer.status);
    if (status != std::errc() || end != head.data() + statusStart + 4)
        return std::nullopt;
    std::string_view body = bytes.substr(headerEnd + 4);
    answer.location = HeaderValue(head, "Location").value_or("");
    const auto encoding = HeaderValue(head, "Transfer-Encoding");
    // A chunked body would need decoding, so only an absent or identity encoding is read.
    if (encoding && !EqualNoCase(*encoding, "identity"))
        return std::nullopt;
    if (const auto value = HeaderValue(head, "Content-Length")) {
        std::size_t length = 0;
        const auto [lengthEnd, lengthStatus] = std::from_chars(value->data(), value->data() + value->size(), length);
        // A length larger than what arrived means a cut answer and fails; a smaller one trims the
        // rest, so Content-Length 5 over hello world leaves hello.
        if (lengthStatus != std::errc() || lengthEnd != value->data() + value->size() || length > body.size()) {
            return std::nullopt;
        }
        body = body.substr(0, length);
    }
    answer.body = body;
    return answer;
}

namespace {

std::optional<std::string> Fetch(std::string_view location, std::string_view sender, int cancelFd, const Post* post) {
    if (!IsPrivateOrLinkLocal(sender))
        return std::nullopt;
    // Set once, outside the loop, so redirects share the time rather than each getting its own.
    const Bounds bounds{Clock::now() + std::chrono::milliseconds(discovery::DescriptionTimeoutMilliseconds), cancelFd};
    std::string current(location);
    // Runs at most MaxDescriptionRedirects + 1 requests; running out of rounds returns nothing.
    for (int redirects = 0; redirects <= discovery::MaxDescriptionRedirects; ++redirects) {
        const auto url = ParseHttpUrl(current);
        // The host is compared as text with the sender, so a redirect to any other address stops
        // the fetch.
        if (!url || url->scheme != "http" || url->host != sender) {
            WriteLog("Description %.200s Not Fetched From %s : Not The Sender's Plain HTTP  ", current.c_str(),
                     std::string(sender).c_str());
            return std::nullopt;
        }
        const auto bytes = Exchange(*url, Request(*url, post), bounds);
        const auto answer = bytes ? ParseHttpAnswer(*bytes) : std::nullopt;
        if (!answer) {
            WriteLog("Description %.200s Not Fetched : No Complete Answer In Time Or Size  ", current.c_str());
            return std::nullopt;
        }
        if (answer->status == 200)
            return answer->body;
        // Only these two keep a POST a POST.
        const bool keepsMethod = answer->status == 307 || answer->status == 308;
        // 301, 302 and 303 are followed only for a GET; a POST answered with one of them gets
        // nothing.
        const bool redirect =
            keepsMethod || (!post && (answer->status == 301 || answer->status == 302 || answer->status == 303));
        if (!redirect)
            return std::nullopt;
        // The Location value is resolved against the current URL, so relative targets work.
        const auto target = ResolveHttpUrl(current, answer->location);
        if (!target)
            return std::nullopt;
        current = *target;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> FetchDescription(std::string_view location, std::string_view sender, int cancelFd) {
    return Fetch(location, sender, cancelFd, nullptr);
}

std::optional<std::string> PostDescription(std::string_view location, std::string_view sender,
                                           std::string_view contentType, std::string_view body, int cancelFd) {
    // Lives on this stack frame for the whole Fetch call, which only reads it through the pointer.
    const Post post{contentType, body};
    return Fetch(location, sender, cancelFd, &post);
}
