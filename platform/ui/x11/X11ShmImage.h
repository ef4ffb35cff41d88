#pragma once

#include "platform/gfx/Surface.h"
#include "platform/ui/x11/X11Internal.h"

#include <X11/extensions/XShm.h>

namespace platform::x11 {

// An image in memory the X server reads itself (MIT-SHM), which the window composes
// its frame into: a large upload costs neither a trip through the socket nor a second
// copy of the frame. When the server lacks the extension or cannot attach (another
// host, another IPC namespace), there is no frame and the window keeps its own.
class ShmImage {
public:
    explicit ShmImage(Display* display) : display_(display) { segment_.shmid = -1; }
    ~ShmImage();
    ShmImage(const ShmImage&) = delete;
    ShmImage& operator=(const ShmImage&) = delete;

    // The shared pixels for a frame of size, once the server has read the last put;
    // null when shared memory is not available. fresh: made anew, holding no frame.
    Surface* Frame(Size size, bool& fresh);
    // Puts area of frame at the same place of drawable; false when frame is not this
    // image's own.
    bool Put(Drawable drawable, GC gc, const Surface& frame, const Rect& area);

private:
    bool Create(int32_t width, int32_t height);
    void Release();

    Display* display_;
    XImage* image_ = nullptr;
    XShmSegmentInfo segment_{};
    Surface frame_;
    bool attached_ = false;
    bool unavailable_ = false;
    // The server may still be reading the last put; the next write waits for it.
    bool reading_ = false;
};

} // namespace platform::x11
