/*
 * Declarations shared by the Xlib backend: conversion from the server's device pixels to the
 * logical coordinates of the window tree, the interned atoms, and the backend and native-window
 * classes. X11Backend owns the display connection and maps each X window id to its
 * X11NativeWindow. A native window calls Register in its constructor and Unregister in its
 * destructor. Each X11NativeWindow keeps references to its backend and owner, and uses the
 * backend's display for all of its own requests.
 */
#pragma once

// Xlib lives in this folder only.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/ui/Backend.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::x11 {

// The window tree is logical; the X server counts device pixels.
inline Point ToLogical(Point device, double scale) {
    // Flooring, not truncation, maps a negative device coordinate (a monitor left of the origin)
    // to the logical pixel that contains it: at scale 2, x = -3 gives -2 rather than -1.
    return {int32_t(std::floor(device.x / scale)), int32_t(std::floor(device.y / scale))};
}
inline Rect ToLogicalRect(const Rect& device, double scale) {
    const Point origin = ToLogical(Point{device.left, device.top}, scale);
    // The origin is floored but width and height are rounded, so a device rectangle 5 wide at
    // scale 2 becomes 3 wide (2.5 rounds away from zero).
    return Rect::FromXYWH(origin.x, origin.y, int32_t(std::lround(device.Width() / scale)),
                          int32_t(std::lround(device.Height() / scale)));
}

// Atom ids the backend keeps in atoms_ and hands to its windows through GetAtoms.
struct Atoms {
    Atom wmProtocols, wmDeleteWindow, wmName, utf8String, netWmName, motifWmHints, netWmMoveResize, netWmState,
        netWmStateAbove, netClientList, netSupportingWmCheck, netSupported, netWmWindowType, netWmWindowTypeTooltip,
        netWmPid, netWmIcon, windowMessage;
    static Atoms Intern(Display* display);
};

class X11NativeWindow;
class ShmImage;

class X11Backend : public Backend {
public:
    explicit X11Backend(Display* display);
    ~X11Backend() override;

    std::unique_ptr<NativeWindow> CreateNativeWindow(TopLevelWindow& owner, WindowKind kind) override;
    UiTime Now() const override { return UiClock::now(); }
    Size ScreenSize() const override;
    Rect MonitorAtPointer() const override;
    bool RunUntil(const std::function<bool()>& done) override;
    bool SendToWindowTitled(const std::string& title, uint32_t message, intptr_t wParam, intptr_t lParam) override;

    Display* GetDisplay() const { return display_; }
    const Atoms& GetAtoms() const { return atoms_; }
    bool HasShape() const { return hasShape_; }
    // A window manager that offers _NET_WM_MOVERESIZE is running.
    bool WindowManagerMoves() const;
    bool HasWindowManager() const;
    // A window manager runs and lists the named hint in _NET_SUPPORTED.
    bool WindowManagerSupports(const char* hint) const;
    void SendToRoot(::Window about, Atom type, long l0, long l1, long l2, long l3, long l4) const;

    // The cursor theme's hand (made on first use), None for the default arrow.
    ::Cursor CursorFor(PointerShape shape);

    // Replaces any earlier entry for the same id. The map holds raw pointers, so a window must
    // unregister before it is destroyed, as X11NativeWindow's destructor does.
    void Register(::Window id, X11NativeWindow* window) { windows_[id] = window; }
    void Unregister(::Window id) { windows_.erase(id); }

protected:
    void FlushOutput() override;
    bool DispatchEvent() override;
    bool WaitForWork() override;

private:
    void HandleEvent(XEvent& event);
    std::string TitleOf(::Window window) const;
    std::vector<::Window> CandidateWindows() const;

    Display* display_;
    Atoms atoms_;
    bool hasShape_ = false;
    ::Cursor handCursor_ = None;
    // X window id to the native window that owns it; the map does not own the windows.
    std::map<::Window, X11NativeWindow*> windows_;
};

class X11NativeWindow : public NativeWindow {
public:
    X11NativeWindow(X11Backend& backend, TopLevelWindow& owner, WindowKind kind);
    ~X11NativeWindow() override;

    void SetBounds(const Rect& screenRect) override;
    void SetVisible(bool visible) override;
    void SetTitle(const std::string& utf8) override;
    void SetShape(const Region* region) override;
    void Present(const Surface& frame, const Rect& area) override;
    Surface* SharedFrame(Size pixels, bool& fresh) override;
    bool StartMoveDrag(Point screenPoint) override;
    void GrabPointer(bool grab) override;
    void Raise() override;
    void SetCursor(PointerShape shape) override;
    void SetIcon(std::span<const uint32_t> images) override;

    TopLevelWindow& Owner() { return owner_; }
    ::Window Id() const { return window_; }
    // The server has shown the window since it was last mapped.
    void MarkExposed() { exposed_ = true; }

private:
    X11Backend& backend_;
    TopLevelWindow& owner_;
    Display* display_;
    ::Window window_ = 0;
    // Created in the window's constructor and freed in its destructor; used by both the plain put
    // and the shared-memory put.
    GC gc_ = nullptr;
    // Made by the first SharedFrame request that is large enough for shared memory; stays null for
    // small windows.
    std::unique_ptr<ShmImage> shm_;
    // Cleared by every SetVisible call; Present drops uploads until MarkExposed sets it again.
    bool exposed_ = false;
};

} // namespace platform::x11
