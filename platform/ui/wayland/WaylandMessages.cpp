/*
 * Carries window messages between processes of one session over Unix datagram sockets under
 * $XDG_RUNTIME_DIR. The sender and the listener both derive the socket path from the display name
 * and the window title through MessageSocketPath. A sender writes a fixed header followed by the
 * activation token as a single datagram. A listener binds that path, takes it over if a dead
 * process left it behind, and turns each datagram back into a WindowMessage.
 */
#include "platform/ui/wayland/WaylandMessages.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace platform::wayland {

namespace {

// A token is an opaque string of the compositor's; real ones are well under this.
constexpr size_t kMaxToken = 1024;

// Copied as raw bytes at both ends. The parameters travel as 64 bits whatever the width of
// intptr_t.
struct Header {
    uint32_t message;
    int64_t wParam;
    int64_t lParam;
};

// The path and its terminating NUL must fit sun_path; an empty or too-long path gives false.
bool AddressOf(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

// The same display and title always give the same name, so sender and listener meet without any
// registry. An unset WAYLAND_DISPLAY counts as "wayland-0".
std::string MessageSocketPath(const std::string& title) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) {
        return {};
    }
    const char* display = std::getenv("WAYLAND_DISPLAY");
    // Titles can be long and hold any character: the name carries a hash of them.
    const size_t hash = std::hash<std::string>{}(std::string(display ? display : "wayland-0") + '\n' + title);
    char name[64];
    std::snprintf(name, sizeof name, "/nimbrel-window-%016zx", hash);
    return runtime + std::string(name);
}

bool SendWindowMessage(const std::string& title, const WindowMessage& message) {
    sockaddr_un address;
    // A token longer than kMaxToken would not fit the listener's receive buffer, so it is refused
    // here.
    if (!AddressOf(MessageSocketPath(title), address) || message.token.size() > kMaxToken) {
        return false;
    }
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const Header header{message.message, int64_t(message.wParam), int64_t(message.lParam)};
    std::string datagram(reinterpret_cast<const char*>(&header), sizeof header);
    datagram += message.token;
    // No connection is needed. The send fails when nothing is bound at the path, and a partial
    // send also counts as failure.
    const bool sent = sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&address),
                             sizeof address) == ssize_t(datagram.size());
    close(fd);
    return sent;
}

int ListenForWindowMessages(const std::string& path) {
    sockaddr_un address;
    if (!AddressOf(path, address)) {
        return -1;
    }
    // Non-blocking, so the reading loop ends when the queue is empty instead of waiting.
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return -1;
    }
    const auto* raw = reinterpret_cast<const sockaddr*>(&address);
    if (bind(fd, raw, sizeof address) == 0) {
        return fd;
    }
    // A socket left by a process that ended without removing it accepts nothing; a
    // live one is another window's, which keeps it.
    const int probe = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // Connecting to a socket file that no process holds fails with ECONNREFUSED, which the next
    // check reads from errno.
    const bool live = probe >= 0 && connect(probe, raw, sizeof address) == 0;
    if (probe >= 0) {
        close(probe);
    }
    if (!live && errno == ECONNREFUSED && unlink(path.c_str()) == 0 && bind(fd, raw, sizeof address) == 0) {
        return fd;
    }
    close(fd);
    return -1;
}

bool ReceiveWindowMessage(int fd, std::optional<WindowMessage>& message) {
    message.reset();
    char buffer[sizeof(Header) + kMaxToken];
    // MSG_TRUNC makes recv report a datagram's full length even when it exceeds the buffer. An
    // oversized datagram is therefore recognised and dropped rather than read cut short.
    const ssize_t got = recv(fd, buffer, sizeof buffer, MSG_TRUNC);
    if (got < 0) {
        return false;
    }
    // A datagram shorter than the header or too long still returns true with message left empty,
    // so the caller moves on to the next one.
    if (got >= ssize_t(sizeof(Header)) && size_t(got) <= sizeof buffer) {
        Header header;
        std::memcpy(&header, buffer, sizeof header);
        message = WindowMessage{header.message, intptr_t(header.wParam), intptr_t(header.lParam),
                                std::string(buffer + sizeof header, size_t(got) - sizeof header)};
    }
    return true;
}

} // namespace platform::wayland
