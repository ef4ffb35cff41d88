#include "platform/ui/x11/X11Internal.h"
#include "platform/ui/x11/X11ShmImage.h"

#include "platform/gfx/Surface.h"
#include "platform/ui/Region.h"
#include "platform/ui/TopLevelWindow.h"

#include <X11/Xatom.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <bit>
#include <unistd.h>

namespace platform::x11 {

namespace {

// _NET_WM_MOVERESIZE direction and _NET_WM_STATE actions.
constexpr long kMoveResizeMove = 8;
constexpr long kStateRemove = 0;
constexpr long kStateAdd = 1;
constexpr long kSourceApplication = 1;
constexpr long kSourcePager = 2;
constexpr long kStackAbove = Above;

// The Motif hints that ask the window manager for no decorations.
struct MotifHints {
    unsigned long flags, functions, decorations;
    long inputMode;
    unsigned long status;
};
constexpr unsigned long kMotifHintsDecorations = 1ul << 1;

constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                            LeaveWindowMask | KeyPressMask | KeyReleaseMask | StructureNotifyMask | FocusChangeMask;

unsigned AtLeastOne(int32_t v) { return unsigned(std::max(v, 1)); }

// Smaller uploads (a hint, a button) go through the socket: a shared-memory put would
// cost a wait for the server for little saved. A window smaller than this (a tooltip)
// keeps its frame in its own memory.
constexpr int64_t kShmMinBytes = 64 * 1024;

} // namespace

X11NativeWindow::X11NativeWindow(X11Backend& backend, TopLevelWindow& owner, WindowKind kind)
    : backend_(backend), owner_(owner), display_(backend.GetDisplay()) {
    const Atoms& atoms = backend_.GetAtoms();
    const Rect r = ScaleOutward(owner_.GetRect(), owner_.Scale());
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None; // the frame covers every pixel: nothing to clear first
    attributes.event_mask = kEventMask;
    attributes.override_redirect = kind == WindowKind::Popup;
    window_ = XCreateWindow(display_, DefaultRootWindow(display_), r.left, r.top, AtLeastOne(r.Width()),
                            AtLeastOne(r.Height()), 0, CopyFromParent, InputOutput, CopyFromParent,
                            CWBackPixmap | CWEventMask | CWOverrideRedirect, &attributes);
    gc_ = XCreateGC(display_, window_, 0, nullptr);
    backend_.Register(window_, this);

    Atom protocols[] = {atoms.wmDeleteWindow};
    XSetWMProtocols(display_, window_, protocols, 1);
    XClassHint classHint{const_cast<char*>("nimbrel"), const_cast<char*>("Nimbrel")};
    XSetClassHint(display_, window_, &classHint);
    // Who owns the window, so the desktop can tie it to its process (EWMH asks for both).
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
        char* hostList[] = {host};
        XTextProperty machine{};
        if (XStringListToTextProperty(hostList, 1, &machine)) {
            XSetWMClientMachine(display_, window_, &machine);
            XFree(machine.value);
        }
    }
    const long pid = long(getpid());
    XChangeProperty(display_, window_, atoms.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    if (kind == WindowKind::Borderless) {
        MotifHints hints{kMotifHintsDecorations, 0, 0, 0, 0};
        XChangeProperty(display_, window_, atoms.motifWmHints, atoms.motifWmHints, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&hints), 5);
    }
    if (kind == WindowKind::Popup) {
        XChangeProperty(display_, window_, atoms.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&atoms.netWmWindowTypeTooltip), 1);
    }
}

X11NativeWindow::~X11NativeWindow() {
    shm_.reset();
    backend_.Unregister(window_);
    XFreeGC(display_, gc_);
    XDestroyWindow(display_, window_);
    XFlush(display_);
}

void X11NativeWindow::SetBounds(const Rect& logical) {
    const Rect r = ScaleOutward(logical, owner_.Scale());
    // Our own placement counts: ask the window manager to keep it.
    XSizeHints hints{};
    hints.flags = USPosition | USSize | PPosition | PSize;
    hints.x = r.left;
    hints.y = r.top;
    hints.width = int(AtLeastOne(r.Width()));
    hints.height = int(AtLeastOne(r.Height()));
    XSetWMNormalHints(display_, window_, &hints);
    XMoveResizeWindow(display_, window_, r.left, r.top, AtLeastOne(r.Width()), AtLeastOne(r.Height()));
}

void X11NativeWindow::SetVisible(bool visible) {
    exposed_ = false;
    if (visible) {
        XMapRaised(display_, window_);
    } else {
        XWithdrawWindow(display_, window_, DefaultScreen(display_));
    }
    XFlush(display_);
}

void X11NativeWindow::SetTitle(const std::string& utf8) {
    const Atoms& atoms = backend_.GetAtoms();
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    XChangeProperty(display_, window_, atoms.netWmName, atoms.utf8String, 8, PropModeReplace, bytes, int(utf8.size()));
    // WM_NAME for tools that read only the old property; plain ASCII stays STRING.
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; });
    XChangeProperty(display_, window_, atoms.wmName, ascii ? XA_STRING : atoms.utf8String, 8, PropModeReplace, bytes,
                    int(utf8.size()));
}

void X11NativeWindow::SetShape(const Region* region) {
    if (!backend_.HasShape()) {
        return;
    }
    if (!region) {
        XShapeCombineMask(display_, window_, ShapeBounding, 0, 0, None, ShapeSet);
        return;
    }
    std::vector<XRectangle> rects;
    for (const Rect& logical : region->ToRects()) {
        const Rect r = ScaleOutward(logical, owner_.Scale());
        rects.push_back({short(r.left), short(r.top), static_cast<unsigned short>(r.Width()),
                         static_cast<unsigned short>(r.Height())});
    }
    // Sorted by top edge, then left edge, but not banded: runs of different heights
    // start on one row. Scaled by a fraction, neighbouring rows may also share a pixel
    // row: no longer sorted either.
    XShapeCombineRectangles(display_, window_, ShapeBounding, 0, 0, rects.data(), int(rects.size()), ShapeSet,
                            owner_.Scale() == 1 ? YXSorted : Unsorted);
}

void X11NativeWindow::Present(const Surface& frame, const Rect& requested) {
    const Rect area = Intersect(requested, {0, 0, frame.Width(), frame.Height()});
    // Until the server shows the window, what we send is dropped; its first Expose
    // asks for the whole frame anyway.
    if (area.IsEmpty() || !exposed_) {
        return;
    }
    if (shm_ && int64_t(area.Width()) * area.Height() * 4 >= kShmMinBytes && shm_->Put(window_, gc_, frame, area)) {
        return;
    }
    Visual* visual = DefaultVisual(display_, DefaultScreen(display_));
    const int depth = DefaultDepth(display_, DefaultScreen(display_));
    XImage* image = XCreateImage(display_, visual, unsigned(depth), ZPixmap, 0,
                                 reinterpret_cast<char*>(const_cast<uint8_t*>(frame.Data())), unsigned(frame.Width()),
                                 unsigned(frame.Height()), 32, frame.Stride());
    if (!image) {
        return;
    }
    // The frame's 32-bit pixels are in host order; Xlib swaps for the server if needed.
    image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    XPutImage(display_, window_, gc_, image, area.left, area.top, area.left, area.top, unsigned(area.Width()),
              unsigned(area.Height()));
    image->data = nullptr; // the frame keeps its pixels
    XDestroyImage(image);
}

Surface* X11NativeWindow::SharedFrame(Size pixels, bool& fresh) {
    fresh = false;
    if (int64_t(pixels.width) * pixels.height * 4 < kShmMinBytes) {
        return nullptr;
    }
    if (!shm_) {
        shm_ = std::make_unique<ShmImage>(display_);
    }
    return shm_->Frame(pixels, fresh);
}

bool X11NativeWindow::StartMoveDrag(Point logical) {
    const Rect screen = ScaleOutward(Rect::FromXYWH(logical.x, logical.y, 0, 0), owner_.Scale());
    if (!backend_.WindowManagerMoves()) {
        return false;
    }
    // The window manager takes the pointer over; our implicit grab must end first.
    XUngrabPointer(display_, CurrentTime);
    backend_.SendToRoot(window_, backend_.GetAtoms().netWmMoveResize, screen.left, screen.top, kMoveResizeMove, Button1,
                        kSourceApplication);
    return true;
}

void X11NativeWindow::GrabPointer(bool grab) {
    if (grab) {
        XGrabPointer(display_, window_, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                     GrabModeAsync, None, None, CurrentTime);
    } else {
        XUngrabPointer(display_, CurrentTime);
    }
    XFlush(display_);
}

void X11NativeWindow::Raise() {
    if (backend_.WindowManagerSupports("_NET_RESTACK_WINDOW")) {
        // A managed window is stacked by its manager, which may ignore our own
        // restacking; a pager's request to put it above all is always honoured, and
        // neither restores a minimised window nor moves the focus.
        backend_.SendToRoot(window_, XInternAtom(display_, "_NET_RESTACK_WINDOW", False), kSourcePager, None,
                            kStackAbove, 0, 0);
        return;
    }
    XRaiseWindow(display_, window_);
    if (backend_.HasWindowManager()) {
        // Above everything, then back among the others: on top, focus left where it was.
        const Atom above = backend_.GetAtoms().netWmStateAbove;
        backend_.SendToRoot(window_, backend_.GetAtoms().netWmState, kStateAdd, long(above), 0, kSourceApplication, 0);
        backend_.SendToRoot(window_, backend_.GetAtoms().netWmState, kStateRemove, long(above), 0, kSourceApplication,
                            0);
    }
    XFlush(display_);
}

void X11NativeWindow::SetIcon(std::span<const uint32_t> images) {
    // Xlib takes 32-bit property items as longs.
    const std::vector<long> items(images.begin(), images.end());
    XChangeProperty(display_, window_, backend_.GetAtoms().netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(items.data()), int(items.size()));
}

void X11NativeWindow::SetCursor(PointerShape shape) {
    XDefineCursor(display_, window_, backend_.CursorFor(shape));
    XFlush(display_);
}

} // namespace platform::x11
