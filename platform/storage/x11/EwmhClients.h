#pragma once

#include <array>
#include <string>
#include <vector>

#include <X11/Xlib.h>

namespace platform::x11 {

struct WindowClass {
    std::string instance;
    std::string className;
};

// Reads and talks to other clients' top-level windows the way EWMH window
// managers expect. Windows may vanish at any moment: an error about one is
// swallowed and reads as an empty answer instead of ending the process.
class EwmhClients {
public:
    explicit EwmhClients(Display* display) : display_(display) {}

    // The managed windows (_NET_CLIENT_LIST); without an EWMH window manager, the
    // root window's children.
    std::vector<Window> ClientList() const;
    WindowClass Class(Window window) const;
    // _NET_WM_NAME, else WM_NAME, as UTF-8.
    std::string Title(Window window) const;
    // A client message about `window` sent to the root, where the window manager
    // listens: _NET_CLOSE_WINDOW, _NET_ACTIVE_WINDOW and the like.
    void SendToRoot(Window window, const char* messageType, const std::array<long, 5>& data) const;

private:
    Atom Intern(const char* name) const;
    // The bytes of a property of 8-bit items of the given type; empty when absent.
    std::string TextProperty(Window window, Atom property, Atom type) const;

    Display* display_;
};

} // namespace platform::x11
