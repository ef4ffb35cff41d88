/*
 * Lists and closes the desktop's top-level windows through an X display connection that each
 * instance opens for itself and closes when destroyed. Every call builds a short-lived Ewmh helper
 * over that connection. Listing reads each client's class and title; closing sends a request to
 * the root window and does not wait for the window to go.
 */
#include "platform/netconn/x11/X11Windows.h"

#include "platform/netconn/x11/Ewmh.h"

namespace platform::x11 {

namespace {

// _NET_CLOSE_WINDOW's source indication for pagers and other tools acting for the user.
constexpr long kSourceOtherTool = 2;

} // namespace

std::unique_ptr<X11Windows> X11Windows::Open() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return nullptr;
    }
    // The constructor is private, so Open is the only way to get an instance, and it never yields
    // one without a display.
    return std::unique_ptr<X11Windows>(new X11Windows(display));
}

X11Windows::~X11Windows() {
    XCloseDisplay(display_);
}

std::vector<TopLevelWindow> X11Windows::TopLevelWindows() const {
    Ewmh ewmh(display_);
    std::vector<TopLevelWindow> windows;
    for (Window window : ewmh.ClientList()) {
        WindowClass windowClass = ewmh.Class(window);
        // The class strings are moved out of the helper's result, because it is not used again.
        windows.push_back({window, std::move(windowClass.instance), std::move(windowClass.className),
                           ewmh.Title(window)});
    }
    return windows;
}

void X11Windows::CloseWindow(uint64_t id) const {
    Ewmh(display_).SendToRoot(Window(id), "_NET_CLOSE_WINDOW", {CurrentTime, kSourceOtherTool, 0, 0, 0});
}

} // namespace platform::x11
