/*
 * Connects to an X server and turns its events into toolkit events for top-level windows; it also
 * answers screen and window-manager queries, loads a cursor, captures the screen and messages
 * other windows by title. CreateX11Backend locks Xlib for threads and installs the error handlers
 * once per process before opening the display; the constructor then interns atoms, probes the
 * shape extension and picks a scale. WaitForWork polls the connection alongside timers, and
 * DispatchEvent takes one queued event at a time into HandleEvent, which finds the window in
 * windows_ and calls its owner. Server coordinates are device pixels and are turned into logical
 * units with Scale() before any window sees them.
 */
#include "platform/ui/x11/X11Backend.h"

#include "platform/gfx/Graphics.h"
#include "platform/ui/ScaleSetting.h"
#include "platform/ui/TopLevelWindow.h"
#include "platform/ui/x11/X11Internal.h"

#include <X11/Xatom.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

namespace platform::x11 {

// The names are listed in the order of Atoms's fields, which the braces fill by position; passing
// False creates any atom that does not exist yet.
Atoms Atoms::Intern(Display* d) {
    auto atom = [d](const char* name) { return XInternAtom(d, name, False); };
    return {atom("WM_PROTOCOLS"), atom("WM_DELETE_WINDOW"), atom("WM_NAME"), atom("UTF8_STRING"), atom("_NET_WM_NAME"),
            atom("_MOTIF_WM_HINTS"), atom("_NET_WM_MOVERESIZE"), atom("_NET_WM_STATE"), atom("_NET_WM_STATE_ABOVE"),
            atom("_NET_CLIENT_LIST"), atom("_NET_SUPPORTING_WM_CHECK"), atom("_NET_SUPPORTED"),
            atom("_NET_WM_WINDOW_TYPE"), atom("_NET_WM_WINDOW_TYPE_TOOLTIP"), atom("_NET_WM_PID"), atom("_NET_WM_ICON"),
            // Carries our window messages between processes: number, wParam, lParam.
            atom("_NIMBREL_WINDOW_MESSAGE")};
}

namespace {

// Reads a property of 32-bit items (atoms, windows) as longs, as Xlib hands them out.
std::vector<long> LongProperty(Display* d, ::Window w, Atom property, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    // A missing property, another type or another format gives an empty vector, which callers read
    // as no value.
    if (XGetWindowProperty(d, w, property, 0, 4096, False, type, &actualType, &format, &count, &after, &data) ==
            Success &&
        data && format == 32) {
        const long* items = reinterpret_cast<const long*>(data);
        values.assign(items, items + count);
    }
    // Xlib can hand back data even when the format check fails, so it is freed on every path.
    if (data) {
        XFree(data);
    }
    return values;
}

std::string TextProperty(Display* d, ::Window w, Atom property) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    // Any type is accepted, so both UTF8_STRING and STRING titles are read; the length counts
    // 32-bit units, so at most 4096 bytes come back.
    if (XGetWindowProperty(d, w, property, 0, 1024, False, AnyPropertyType, &actualType, &format, &count, &after,
                           &data) == Success &&
        data && format == 8) {
        text.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data) {
        XFree(data);
    }
    return text;
}

// Only Shift and Control are carried over; Lock, Alt and the other bits are dropped.
Modifiers ModifiersOf(unsigned state) {
    Modifiers m = kNoModifier;
    if (state & ShiftMask) {
        m |= kShift;
    }
    if (state & ControlMask) {
        m |= kControl;
    }
    return m;
}

Key KeyOf(KeySym sym) {
    switch (sym) {
    case XK_Escape: return Key::Escape;
    case XK_Return:
    case XK_KP_Enter: return Key::Enter;
    case XK_Tab:
    // Shift+Tab arrives as ISO_Left_Tab, so it still reports Tab, with Shift in the modifiers.
    case XK_ISO_Left_Tab: return Key::Tab;
    case XK_space: return Key::Space;
    case XK_BackSpace: return Key::Backspace;
    case XK_Delete: return Key::Delete;
    case XK_Left: return Key::Left;
    case XK_Right: return Key::Right;
    case XK_Up: return Key::Up;
    case XK_Down: return Key::Down;
    case XK_Home: return Key::Home;
    case XK_End: return Key::End;
    case XK_Page_Up: return Key::PageUp;
    case XK_Page_Down: return Key::PageDown;
    default: return Key::Other;
    }
}

MouseButton ButtonOf(unsigned button) {
    switch (button) {
    case Button1: return MouseButton::Left;
    case Button2: return MouseButton::Middle;
    case Button3: return MouseButton::Right;
    // Buttons 4 and 5 land here; HandleEvent turns them into wheel events before it calls this.
    default: return MouseButton::NoButton;
    }
}

// One wheel notch is 120 units, so each press of button 4 adds 120 and each press of button 5 adds
// -120.
constexpr int32_t kWheelNotch = 120;
constexpr int kExitDisplayLost = 1; // as when there is no display at all

// A failed request (a window that vanished while we asked about it, a shape the
// server refuses) costs that request only; Xlib's default handler would end the
// program. Each kind is logged once so a repeating failure cannot flood stderr.
int LogXError(Display* display, XErrorEvent* error) {
    static std::mutex mutex;
    static std::set<std::pair<int, int>> seen;
    std::lock_guard lock(mutex);
    // The second member is true only the first time a request and error pair is seen.
    if (seen.emplace(error->request_code, error->error_code).second) {
        char text[160] = {};
        XGetErrorText(display, error->error_code, text, sizeof text);
        std::fprintf(stderr, "%s: X request %d.%d failed: %s (later failures of this kind are not shown)\n",
                     program_invocation_short_name, error->request_code, error->minor_code, text);
    }
    // Returning lets Xlib go on after the failed request.
    return 0;
}

// Xlib cannot go on once the connection is lost and ends the process when this
// returns; say why and end with a failure code, without running static
// destructors that other threads may still be using.
[[noreturn]] int ReportLostDisplay(Display*) {
    std::fprintf(stderr, "%s: lost the connection to the X display\n", program_invocation_short_name);
    // _Exit skips atexit handlers and static destructors.
    std::_Exit(kExitDisplayLost);
}

} // namespace

std::unique_ptr<Backend> CreateX11Backend(const char* displayName) {
    // My Storage closes file-manager windows over a connection of its own from its
    // own thread; Xlib's shared state must be locked before the first connection.
    XInitThreads();
    // The handlers are process-wide, so a second backend must not install them again.
    static std::once_flag handlers;
    std::call_once(handlers, [] {
        XSetErrorHandler(LogXError);
        XSetIOErrorHandler(ReportLostDisplay);
    });
    // A null name makes Xlib use the DISPLAY environment variable.
    Display* display = XOpenDisplay(displayName);
    if (!display) {
        return nullptr;
    }
    return std::make_unique<X11Backend>(display);
}

namespace {

// The value of pixel's channel under mask, scaled to 8 bits.
uint32_t Channel(unsigned long pixel, unsigned long mask) {
    // A zero mask would make the count of trailing zeros undefined. With mask 0xF800 the shift is
    // 11 and max is 31, so a field of 16 gives 16*255/31 = 131.
    if (mask == 0) {
        return 0;
    }
    const int shift = __builtin_ctzl(mask);
    const unsigned long max = mask >> shift;
    return uint32_t(((pixel & mask) >> shift) * 255 / max);
}

} // namespace

Surface CaptureScreen(Backend& backend, const Rect& logical) {
    // Only an X11 backend can capture; any other backend, or an empty rectangle, gives an empty
    // surface.
    auto* x11 = dynamic_cast<X11Backend*>(&backend);
    if (!x11 || logical.IsEmpty()) {
        return {};
    }
    // Scaling outward takes in pixels that the logical rectangle only partly covers at a
    // fractional scale.
    const Rect r = ScaleOutward(logical, backend.Scale());
    Display* d = x11->GetDisplay();
    // XSync makes the server finish earlier requests, so the image shows the screen as drawn so
    // far.
    XSync(d, False);
    XImage* image = XGetImage(d, DefaultRootWindow(d), r.left, r.top, unsigned(r.Width()), unsigned(r.Height()),
                              AllPlanes, ZPixmap);
    if (!image) {
        return {};
    }
    Surface shot(r.Width(), r.Height());
    {
        Graphics g(shot);
        for (int32_t y = 0; y < r.Height(); ++y) {
            // One fill per run of equal pixels keeps this quick for flat skins.
            for (int32_t x = 0; x < r.Width();) {
                const unsigned long pixel = XGetPixel(image, x, y);
                int32_t end = x + 1;
                // A row of 800 equal pixels becomes a single FillRect.
                while (end < r.Width() && XGetPixel(image, end, y) == pixel) {
                    ++end;
                }
                // The root's pixels carry no alpha, so every captured pixel is made opaque.
                const Argb argb = 0xFF000000u | Channel(pixel, image->red_mask) << 16 |
                                  Channel(pixel, image->green_mask) << 8 | Channel(pixel, image->blue_mask);
                g.FillRect({x, y, end, y + 1}, argb);
                x = end;
            }
        }
    }
    // The inner scope ends the Graphics before the image is freed and the surface returned.
    XDestroyImage(image);
    return shot;
}

X11Backend::X11Backend(Display* display) : display_(display), atoms_(Atoms::Intern(display)) {
    int eventBase = 0, errorBase = 0;
    // Only the yes-or-no answer is kept; the event and error bases are not used.
    hasShape_ = XShapeQueryExtension(display_, &eventBase, &errorBase);
    // The resource text came with the connection: reading it costs no round trip.
    ScaleSources sources{std::getenv("NIMBREL_SCALE"), std::getenv("GDK_SCALE"), std::nullopt};
    // xftDpi stays empty when the server has no resource text.
    if (const char* resources = XResourceManagerString(display_)) {
        sources.xftDpi = XftDpi(resources);
    }
    // The scale is set before any window exists, so every coordinate HandleEvent converts uses it.
    SetScale(ChooseScale(sources));
}

X11Backend::~X11Backend() {
    // Windows and the cursor are released while the connection is still open.
    ReleaseNativeWindows();
    if (handCursor_ != None) {
        XFreeCursor(display_, handCursor_);
    }
    XCloseDisplay(display_);
}

std::unique_ptr<NativeWindow> X11Backend::CreateNativeWindow(TopLevelWindow& owner, WindowKind kind) {
    return std::make_unique<X11NativeWindow>(*this, owner, kind);
}

::Cursor X11Backend::CursorFor(PointerShape shape) {
    if (shape == PointerShape::Arrow) {
        // Arrow maps to None, leaving the window on its default cursor.
        return None;
    }
    // The hand is loaded on first use and cached in handCursor_, which the destructor frees.
    if (handCursor_ == None) {
        // The theme's own name first, then its name for the core font's hand; the core
        // font itself when no theme has either.
        for (const char* name : {"pointer", "hand2"}) {
            if ((handCursor_ = XcursorLibraryLoadCursor(display_, name)) != None) {
                break;
            }
        }
        if (handCursor_ == None) {
            handCursor_ = XCreateFontCursor(display_, XC_hand2);
        }
    }
    return handCursor_;
}

Size X11Backend::ScreenSize() const {
    const int screen = DefaultScreen(display_);
    const Point size = ToLogical({DisplayWidth(display_, screen), DisplayHeight(display_, screen)}, Scale());
    return {size.x, size.y};
}

Rect X11Backend::MonitorAtPointer() const {
    const ::Window root = DefaultRootWindow(display_);
    ::Window rootReturn = 0, child = 0;
    int x = 0, y = 0, winX = 0, winY = 0;
    unsigned mask = 0;
    const Size size = ScreenSize();
    const Rect screen{0, 0, size.width, size.height};
    int eventBase = 0, errorBase = 0;
    // The whole screen is the answer when the pointer is on another screen or RandR is missing.
    if (!XQueryPointer(display_, root, &rootReturn, &child, &x, &y, &winX, &winY, &mask) ||
        !XRRQueryExtension(display_, &eventBase, &errorBase)) {
        return screen;
    }
    int count = 0;
    std::vector<Rect> monitors;
    // Passing True lists active monitors only, in device pixels, which are made logical here.
    if (XRRMonitorInfo* info = XRRGetMonitors(display_, root, True, &count)) {
        for (int i = 0; i < count; ++i) {
            monitors.push_back(
                ToLogicalRect(Rect::FromXYWH(info[i].x, info[i].y, info[i].width, info[i].height), Scale()));
        }
        XRRFreeMonitors(info);
    }
    // Pointer and monitors are both logical by now; the whole screen goes along for the case where
    // no monitor holds the pointer.
    return MonitorHolding(monitors, ToLogical(Point{x, y}, Scale()), screen);
}

bool X11Backend::HasWindowManager() const {
    const ::Window root = DefaultRootWindow(display_);
    // The root's property names a window that the window manager owns.
    const auto check = LongProperty(display_, root, atoms_.netSupportingWmCheck, XA_WINDOW);
    if (check.empty()) {
        return false;
    }
    // A stale property outlives its window manager; the check window must point to itself.
    const auto self = LongProperty(display_, ::Window(check[0]), atoms_.netSupportingWmCheck, XA_WINDOW);
    return !self.empty() && self[0] == check[0];
}

bool X11Backend::WindowManagerMoves() const { return WindowManagerSupports("_NET_WM_MOVERESIZE"); }

bool X11Backend::WindowManagerSupports(const char* hint) const {
    if (!HasWindowManager()) {
        return false;
    }
    const auto supported = LongProperty(display_, DefaultRootWindow(display_), atoms_.netSupported, XA_ATOM);
    // An atom no one has listed is simply not found in the root's list.
    const long atom = long(XInternAtom(display_, hint, False));
    return std::find(supported.begin(), supported.end(), atom) != supported.end();
}

// Window-manager requests go to the root with both substructure masks so the manager receives
// them; about names the window the request concerns, and XFlush sends it at once.
void X11Backend::SendToRoot(::Window about, Atom type, long l0, long l1, long l2, long l3, long l4) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = about;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    long* l = event.xclient.data.l;
    l[0] = l0, l[1] = l1, l[2] = l2, l[3] = l3, l[4] = l4;
    XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display_);
}

std::string X11Backend::TitleOf(::Window window) const {
    std::string title = TextProperty(display_, window, atoms_.netWmName);
    return title.empty() ? TextProperty(display_, window, atoms_.wmName) : title;
}

std::vector<::Window> X11Backend::CandidateWindows() const {
    const ::Window root = DefaultRootWindow(display_);
    std::vector<::Window> windows;
    // The client list comes first; the tree walk below can add the same windows again, which is
    // harmless since the first match wins.
    for (long w : LongProperty(display_, root, atoms_.netClientList, XA_WINDOW)) {
        windows.push_back(::Window(w));
    }
    // Without a window manager's list, look at the root's children and one level
    // below them (a reparenting manager without the list puts clients there).
    ::Window rootReturn = 0, parentReturn = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display_, root, &rootReturn, &parentReturn, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            windows.push_back(children[i]);
            ::Window* inner = nullptr;
            unsigned innerCount = 0;
            // A window with no children can yield a null list, so it is freed only when present.
            if (XQueryTree(display_, children[i], &rootReturn, &parentReturn, &inner, &innerCount)) {
                windows.insert(windows.end(), inner, inner + innerCount);
                if (inner) {
                    XFree(inner);
                }
            }
        }
        if (children) {
            XFree(children);
        }
    }
    return windows;
}

// Only the first window whose title matches exactly gets the message; l[0] to l[2] hold message,
// wParam and lParam, which the receiver's ClientMessage case reads back.
bool X11Backend::SendToWindowTitled(const std::string& title, uint32_t message, intptr_t wParam, intptr_t lParam) {
    for (::Window window : CandidateWindows()) {
        if (TitleOf(window) != title) {
            continue;
        }
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = atoms_.windowMessage;
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(message);
        event.xclient.data.l[1] = long(wParam);
        event.xclient.data.l[2] = long(lParam);
        // An empty event mask sends the event to the client that created the window, whatever it
        // has selected.
        XSendEvent(display_, window, False, NoEventMask, &event);
        // XSync makes sure the event has left before this returns.
        XSync(display_, False);
        return true;
    }
    return false;
}

bool X11Backend::WaitForWork() {
    const short display = PollWatched(TimerWaitMs(), ConnectionNumber(display_));
    // An error or hangup on the connection's descriptor means no further events can come, so the
    // loop is told to stop.
    return !(display & (POLLERR | POLLHUP | POLLNVAL));
}

void X11Backend::FlushOutput() { XFlush(display_); }

bool X11Backend::DispatchEvent() {
    // Returning false on an empty queue tells the caller there is nothing more to dispatch for
    // now.
    if (XPending(display_) <= 0) {
        return false;
    }
    XEvent event;
    XNextEvent(display_, &event);
    HandleEvent(event);
    return true;
}

bool X11Backend::RunUntil(const std::function<bool()>& done) { return RunEventLoop(done); }

void X11Backend::HandleEvent(XEvent& event) {
    auto found = windows_.find(event.xany.window);
    // Events for windows not in windows_ are dropped.
    if (found == windows_.end()) {
        return;
    }
    TopLevelWindow& owner = found->second->Owner();
    switch (event.type) {
    case Expose:
        found->second->MarkExposed();
        owner.HandleExpose(Rect::FromXYWH(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height));
        break;
    case ButtonPress:
    case ButtonRelease: {
        const XButtonEvent& b = event.xbutton;
        // The kind and button are placeholders until the wheel and button checks below set them.
        Event e = Event::Mouse(EventKind::MouseDown, ToLogical({b.x, b.y}, Scale()), MouseButton::NoButton,
                               ModifiersOf(b.state));
        if (b.button == Button4 || b.button == Button5) {
            // A wheel press gives one notch; its release carries nothing and is ignored.
            if (event.type == ButtonPress) {
                e.kind = EventKind::MouseWheel;
                e.wheelDelta = b.button == Button4 ? kWheelNotch : -kWheelNotch;
                owner.HandleMouse(e);
            }
            break;
        }
        e.button = ButtonOf(b.button);
        if (e.button == MouseButton::NoButton) {
            break;
        }
        e.kind = event.type == ButtonPress ? EventKind::MouseDown : EventKind::MouseUp;
        // While a drag moves the window, its own coordinates are stale, so the point is rebuilt
        // from root coordinates minus the window's logical origin.
        if (owner.IsMoveDragging()) {
            const Rect r = owner.GetRect();
            const Point root = ToLogical({b.x_root, b.y_root}, Scale());
            e.point = {root.x - r.left, root.y - r.top};
        }
        owner.HandleMouse(e);
        break;
    }
    case MotionNotify: {
        // Only the latest position of a burst matters, but only motions next in line
        // belong to the burst: one behind a button event must stay behind it.
        XEvent next;
        // With three motions queued ahead of a press, the first two are dropped, the third is used
        // and the press stays queued.
        while (XEventsQueued(display_, QueuedAfterReading) > 0) {
            XPeekEvent(display_, &next);
            if (next.type != MotionNotify || next.xany.window != event.xany.window) {
                break;
            }
            XNextEvent(display_, &event);
        }
        const XMotionEvent& m = event.xmotion;
        Event e = Event::Mouse(EventKind::MouseMove, ToLogical({m.x, m.y}, Scale()), MouseButton::NoButton,
                               ModifiersOf(m.state));
        if (owner.IsMoveDragging()) {
            // The window moves under the pointer: root coordinates stay true.
            const Rect r = owner.GetRect();
            const Point root = ToLogical({m.x_root, m.y_root}, Scale());
            e.point = {root.x - r.left, root.y - r.top};
        }
        owner.HandleMouse(e);
        break;
    }
    case EnterNotify:
        owner.HandleMouse(Event::Mouse(EventKind::MouseMove, ToLogical({event.xcrossing.x, event.xcrossing.y}, Scale()),
                                       MouseButton::NoButton, ModifiersOf(event.xcrossing.state)));
        break;
    case LeaveNotify:
        // Moving into a child window, or a leave caused by a grab, is not a real leave.
        if (event.xcrossing.mode == NotifyNormal && event.xcrossing.detail != NotifyInferior) {
            owner.HandlePointerLeft();
        }
        break;
    case KeyPress:
    case KeyRelease: {
        char buffer[8] = {};
        KeySym sym = NoSymbol;
        const int length = XLookupString(&event.xkey, buffer, sizeof buffer, &sym, nullptr);
        Event e = Event::Keyboard(event.type == KeyPress ? EventKind::KeyDown : EventKind::KeyUp, KeyOf(sym),
                                  ModifiersOf(event.xkey.state));
        // Only one printable byte becomes a Character; Ctrl+A gives byte 0x01 and stays Other.
        if (e.key == Key::Other && length == 1 && static_cast<unsigned char>(buffer[0]) >= 0x20) {
            e.key = Key::Character;
            e.character = static_cast<unsigned char>(buffer[0]);
        }
        owner.HandleKey(e);
        break;
    }
    case FocusIn:
    case FocusOut:
        // Focus changes caused by a grab starting or ending are ignored.
        if (event.xfocus.mode == NotifyNormal || event.xfocus.mode == NotifyWhileGrabbed) {
            owner.HandleFocus(event.type == FocusIn);
        }
        break;
    case ConfigureNotify: {
        const XConfigureEvent& c = event.xconfigure;
        int x = c.x, y = c.y;
        // A synthetic notice from the window manager already carries root coordinates, so only
        // real ones are translated, which costs a round trip.
        if (!c.send_event) {
            // A real notice is relative to the parent, which may be a manager's frame.
            ::Window child = 0;
            XTranslateCoordinates(display_, c.window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
        }
        owner.HandleConfigure(ToLogicalRect(Rect::FromXYWH(x, y, c.width, c.height), Scale()));
        break;
    }
    case ClientMessage: {
        const XClientMessageEvent& c = event.xclient;
        // The window manager's close request asks the owner to close; the backend's own atom
        // carries the three numbers sent by SendToWindowTitled.
        if (c.message_type == atoms_.wmProtocols && Atom(c.data.l[0]) == atoms_.wmDeleteWindow) {
            owner.HandleCloseRequest();
        } else if (c.message_type == atoms_.windowMessage) {
            owner.SendMessage(uint32_t(c.data.l[0]), intptr_t(c.data.l[1]), intptr_t(c.data.l[2]));
        }
        break;
    }
    default: break;
    }
}

} // namespace platform::x11
