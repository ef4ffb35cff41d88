#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform::wayland {

// A window message for a window of another process, and the activation token of
// the start that sends it (empty: none).
struct WindowMessage {
    uint32_t message = 0;
    intptr_t wParam = 0;
    intptr_t lParam = 0;
    std::string token;
};

// Where a window titled title listens, private to the user's session on this
// compositor: $XDG_RUNTIME_DIR, named by the display and the title. Empty
// without a runtime folder.
std::string MessageSocketPath(const std::string& title);

// Sends message to the window titled title; false when no window listens there.
bool SendWindowMessage(const std::string& title, const WindowMessage& message);

// Opens the socket the window titled title listens on (non-blocking datagrams);
// -1 when it cannot, or another live process listens there already.
int ListenForWindowMessages(const std::string& path);

// Takes the next datagram waiting on fd; false when none waits. message is left
// empty when the datagram is not a message.
bool ReceiveWindowMessage(int fd, std::optional<WindowMessage>& message);

} // namespace platform::wayland
