#pragma once

#include <memory>
#include <vector>

#include "platform/storage/StoragePlatform.h"

struct _XDisplay;

namespace platform::x11 {

// The desktop's top-level windows over a display connection of its own.
class DesktopWindows {
public:
    // Null when no display can be opened.
    static std::unique_ptr<DesktopWindows> Open();
    ~DesktopWindows();
    DesktopWindows(const DesktopWindows&) = delete;
    DesktopWindows& operator=(const DesktopWindows&) = delete;

    std::vector<DesktopWindow> TopLevelWindows() const;
    // The polite request of EWMH: the window manager asks the client to close.
    void CloseWindow(uint64_t id) const;

private:
    explicit DesktopWindows(_XDisplay* display) : display_(display) {}

    _XDisplay* display_;
};

} // namespace platform::x11
