/*
 * Wraps one X display connection, opened by Open and closed by the destructor. Each listing or
 * close request builds a short-lived EwmhClients over that connection and does its work through
 * it.
 */
#include "platform/storage/x11/DesktopWindows.h"

#include "platform/storage/x11/EwmhClients.h"

namespace platform::x11 {

namespace {

// _NET_CLOSE_WINDOW's source indication for pagers and other tools acting for the user.
constexpr long kSourceOtherTool = 2;

} // namespace

std::unique_ptr<DesktopWindows> DesktopWindows::Open() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return nullptr;
    }
    return std::unique_ptr<DesktopWindows>(new DesktopWindows(display));
}

DesktopWindows::~DesktopWindows() { XCloseDisplay(display_); }

std::vector<DesktopWindow> DesktopWindows::TopLevelWindows() const {
    EwmhClients ewmh(display_);
    std::vector<DesktopWindow> windows;
    for (Window window : ewmh.ClientList()) {
        WindowClass windowClass = ewmh.Class(window);
        windows.push_back(
            {window, std::move(windowClass.instance), std::move(windowClass.className), ewmh.Title(window)});
    }
    return windows;
}

void DesktopWindows::CloseWindow(uint64_t id) const {
    // The EWMH data carries a timestamp and a source indication; the remaining three longs are
    // unused.
    EwmhClients(display_).SendToRoot(Window(id), "_NET_CLOSE_WINDOW", {CurrentTime, kSourceOtherTool, 0, 0, 0});
}

} // namespace platform::x11
