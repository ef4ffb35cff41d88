#pragma once

#include "platform/ui/x11/X11Internal.h"

#include <X11/extensions/XShm.h>

namespace platform {
class Surface;
}

namespace platform::x11 {

// An image in memory the X server reads itself (MIT-SHM): a large upload costs a copy
// into shared memory instead of a trip through the socket. Made on first use; when
// the server lacks the extension or cannot attach (another host, another IPC
// namespace), Put says so and the caller sends the pixels the plain way.
class ShmImage {
public:
    explicit ShmImage(Display* display) : display_(display) { segment_.shmid = -1; }
    ~ShmImage();
    ShmImage(const ShmImage&) = delete;
    ShmImage& operator=(const ShmImage&) = delete;

    // Puts area of frame at the same place of drawable; false when shared memory is
    // not available.
    bool Put(Drawable drawable, GC gc, const Surface& frame, const Rect& area);

private:
    bool Fits(const Surface& frame);
    bool Create(int32_t width, int32_t height);
    void Release();

    Display* display_;
    XImage* image_ = nullptr;
    XShmSegmentInfo segment_{};
    bool attached_ = false;
    bool unavailable_ = false;
    // The server may still be reading the last put; the next write waits for it.
    bool reading_ = false;
};

} // namespace platform::x11
