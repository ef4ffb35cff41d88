#pragma once

#include <memory>
#include <vector>

#include "platform/netconn/StoragePlatform.h"

struct _XDisplay;

namespace platform::x11 {

// The desktop's top-level windows over a display connection of its own.
class X11Windows {
public:
    // Null when no display can be opened.
    static std::unique_ptr<X11Windows> Open();
    ~X11Windows();
    X11Windows(const X11Windows&) = delete;
    X11Windows& operator=(const X11Windows&) = delete;

    std::vector<TopLevelWindow> TopLevelWindows() const;
    // The polite request of EWMH: the window manager asks the client to close.
    void CloseWindow(uint64_t id) const;

private:
    explicit X11Windows(_XDisplay* display) : display_(display) {}

    _XDisplay* display_;
};

} // namespace platform::x11
