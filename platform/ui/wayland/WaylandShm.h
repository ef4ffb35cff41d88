#pragma once

#include "platform/base/Geometry.h"

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {
class Surface;
}

namespace platform::wayland {

// One frame's pixels in memory shared with the compositor. The compositor reads it
// until it releases it; a busy buffer must not be drawn into.
class ShmBuffer {
public:
    // Null when the memory cannot be had.
    static std::unique_ptr<ShmBuffer> Create(wl_shm* shm, Size size, std::function<void()> onRelease);
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    wl_buffer* Get() const { return buffer_; }
    Size GetSize() const { return size_; }
    bool IsBusy() const { return busy_; }
    void MarkBusy() { busy_ = true; }
    // The compositor is done reading.
    void HandleRelease();

    // What changed in the frame since this buffer last got a copy of it.
    Rect stale;

    // Copies area of frame (the buffer's size, or a pixel larger), leaving pixels outside shape
    // (device rectangles; null: no shape) transparent.
    void CopyFrom(const Surface& frame, const Rect& area, const std::vector<Rect>* shape);
    // Every pixel transparent.
    void Clear();

private:
    ShmBuffer(Size size, std::function<void()> onRelease) : size_(size), onRelease_(std::move(onRelease)) {}

    Size size_;
    std::function<void()> onRelease_;
    wl_buffer* buffer_ = nullptr;
    uint8_t* pixels_ = nullptr;
    size_t bytes_ = 0;
    bool busy_ = false;
};

} // namespace platform::wayland
