/*
 * Reads the managed windows' list, classes and titles, and sends client messages to the root
 * window for the window manager. Every public call sets up an ErrorTrap first, so an error about a
 * window that vanished in between is dropped and the call returns an empty value. The trap syncs
 * with the server on both ends, so only errors from requests inside the call are swallowed.
 */
#include "platform/storage/x11/EwmhClients.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace platform::x11 {

namespace {

// Swallows the X errors of everything done while it lives.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display) : display_(display) {
        // Syncing first hands errors from earlier requests to the previous handler before Ignore
        // takes over.
        XSync(display_, False);
        previous_ = XSetErrorHandler(&Ignore);
    }
    ~ErrorTrap() {
        // Syncing again before restoring makes the server report this scope's errors while Ignore
        // is still installed.
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

private:
    static int Ignore(Display*, XErrorEvent*) { return 0; }

    Display* display_;
    XErrorHandler previous_;
};

} // namespace

std::vector<Window> EwmhClients::ClientList() const {
    ErrorTrap trap(display_);
    Window root = DefaultRootWindow(display_);
    std::vector<Window> windows;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Asks for up to 1<<20 32-bit items at offset 0, so even a very long client list arrives in
    // one read.
    if (XGetWindowProperty(display_, root, Intern("_NET_CLIENT_LIST"), 0, 1 << 20, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        type == XA_WINDOW && format == 32) {
        // Format 32 properties arrive as longs.
        const auto* ids = reinterpret_cast<const unsigned long*>(data);
        windows.assign(ids, ids + count);
    } else {
        // Without a usable _NET_CLIENT_LIST, the root's children stand in; they may include
        // windows that are not managed clients.
        Window rootReturn = None, parent = None;
        Window* children = nullptr;
        unsigned int childCount = 0;
        if (XQueryTree(display_, root, &rootReturn, &parent, &children, &childCount)) {
            windows.assign(children, children + childCount);
            XFree(children);
        }
    }
    // This also frees data returned with the wrong type or format.
    if (data) {
        XFree(data);
    }
    return windows;
}

WindowClass EwmhClients::Class(Window window) const {
    ErrorTrap trap(display_);
    WindowClass result;
    XClassHint hint{};
    if (XGetClassHint(display_, window, &hint)) {
        result.instance = hint.res_name ? hint.res_name : "";
        result.className = hint.res_class ? hint.res_class : "";
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    return result;
}

std::string EwmhClients::Title(Window window) const {
    ErrorTrap trap(display_);
    std::string title = TextProperty(window, Intern("_NET_WM_NAME"), Intern("UTF8_STRING"));
    if (!title.empty()) {
        return title;
    }
    XTextProperty name{};
    if (XGetWMName(display_, window, &name) && name.value) {
        char** list = nullptr;
        int count = 0;
        // A positive result counts characters that could not be converted, and it is still
        // accepted; only a negative result falls back to the raw bytes.
        if (Xutf8TextPropertyToTextList(display_, &name, &list, &count) >= Success && count > 0 && list) {
            title = list[0];
        } else {
            title.assign(reinterpret_cast<const char*>(name.value), name.nitems);
        }
        if (list) {
            XFreeStringList(list);
        }
        XFree(name.value);
    }
    return title;
}

void EwmhClients::SendToRoot(Window window, const char* messageType, const std::array<long, 5>& data) const {
    ErrorTrap trap(display_);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = Intern(messageType);
    event.xclient.format = 32;
    for (size_t i = 0; i < data.size(); ++i) {
        event.xclient.data.l[i] = data[i];
    }
    // EWMH window managers select SubstructureRedirect on the root, so these masks are what lets
    // them receive the message.
    XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// Passing False for only_if_exists creates the atom when the server does not know it yet.
Atom EwmhClients::Intern(const char* name) const { return XInternAtom(display_, name, False); }

std::string EwmhClients::TextProperty(Window window, Atom property, Atom type) const {
    std::string text;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // At most 1<<16 32-bit units are read, which is 262144 bytes; a longer value is cut short.
    if (XGetWindowProperty(display_, window, property, 0, 1 << 16, False, type, &actualType, &format, &count, &after,
                           &data) == Success &&
        actualType == type && format == 8) {
        text.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data) {
        XFree(data);
    }
    return text;
}

} // namespace platform::x11
