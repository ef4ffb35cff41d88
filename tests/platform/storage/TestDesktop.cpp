/*
 * Drives a real X server through Xlib, as the client that makes windows and as the window manager.
 * Selecting SubstructureRedirectMask on the root lets this connection receive the client messages
 * sent to the root for a window manager. Each change ends with XSync, so another connection sees
 * it at once. Close requests are taken from the event queue only when CloseRequests is called.
 */
#include "tests/platform/storage/TestDesktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

std::unique_ptr<TestDesktop> TestDesktop::Open() {
    Display* display = XOpenDisplay(nullptr);
    return display ? std::unique_ptr<TestDesktop>(new TestDesktop(display)) : nullptr;
}

TestDesktop::TestDesktop(Display* display) : display_(display) {
    // The X server lets only one client at a time select SubstructureRedirectMask on a window. The
    // XSync sends the selection before any test step runs.
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureRedirectMask);
    XSync(display_, False);
}

TestDesktop::~TestDesktop() {
    // Root properties outlive this connection, so the list is deleted to keep one test's windows
    // out of the next.
    RemoveClientList();
    XCloseDisplay(display_);
}

unsigned long TestDesktop::AddWindow(const std::string& instance, const std::string& className,
                                     const std::string& netWmName, const std::string& wmName) {
    Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 100, 100, 0, 0, 0);
    // XClassHint takes non-const pointers; XSetClassHint only reads them.
    XClassHint hint{const_cast<char*>(instance.c_str()), const_cast<char*>(className.c_str())};
    XSetClassHint(display_, window, &hint);
    if (!netWmName.empty()) {
        // The length counts bytes, because the data has format 8.
        XChangeProperty(display_, window, XInternAtom(display_, "_NET_WM_NAME", False),
                        XInternAtom(display_, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(netWmName.data()), int(netWmName.size()));
    }
    if (!wmName.empty()) {
        XChangeProperty(display_, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(wmName.data()), int(wmName.size()));
    }
    XSync(display_, False);
    return window;
}

void TestDesktop::DestroyWindow(unsigned long window) {
    XDestroyWindow(display_, window);
    XSync(display_, False);
}

void TestDesktop::PublishClientList(const std::vector<unsigned long>& windows) {
    // Format 32 data is passed to Xlib as an array of longs, which matches the unsigned long ids.
    // The count is in elements.
    XChangeProperty(display_, DefaultRootWindow(display_), XInternAtom(display_, "_NET_CLIENT_LIST", False), XA_WINDOW,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(windows.data()), int(windows.size()));
    XSync(display_, False);
}

void TestDesktop::RemoveClientList() {
    XDeleteProperty(display_, DefaultRootWindow(display_), XInternAtom(display_, "_NET_CLIENT_LIST", False));
    XSync(display_, False);
}

std::vector<TestDesktop::CloseRequest> TestDesktop::CloseRequests() {
    // Syncing first brings requests already sent by other clients into the queue before it is
    // drained.
    XSync(display_, False);
    Atom closeWindow = XInternAtom(display_, "_NET_CLOSE_WINDOW", False);
    while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == ClientMessage && event.xclient.message_type == closeWindow) {
            // Requests are kept across calls, because each event is taken off the queue only once.
            closeRequests_.push_back({event.xclient.window, event.xclient.data.l[1]});
        }
    }
    return closeRequests_;
}
