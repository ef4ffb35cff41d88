/*
 * Puts a frame's pixels in an anonymous memory file that both this process and the compositor map,
 * and copies rendered frames into it. Create sizes the file, maps it, seals it against shrinking
 * and wraps it in a compositor buffer whose release event clears the busy flag and runs the
 * owner's callback. The owner marks a buffer busy when it hands it over and must not call CopyFrom
 * or Clear until the release arrives. stale holds the region still owed a copy and starts as the
 * whole buffer.
 */
#include "platform/ui/wayland/WaylandShm.h"

#include "platform/gfx/Surface.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

namespace platform::wayland {

namespace {

// Four bytes per pixel, matching ARGB8888: a row 100 pixels wide takes 400 bytes.
constexpr int32_t kBytesPerPixel = 4;

// One listener serves every buffer; its data pointer is the ShmBuffer registered in Create.
const wl_buffer_listener kBufferListener{
    .release =
        [](void* data, wl_buffer*) {
            auto* self = static_cast<ShmBuffer*>(data);
            self->HandleRelease();
        },
};

} // namespace

std::unique_ptr<ShmBuffer> ShmBuffer::Create(wl_shm* shm, Size size, std::function<void()> onRelease) {
    std::unique_ptr<ShmBuffer> self(new ShmBuffer(size, std::move(onRelease)));
    const int32_t stride = size.width * kBytesPerPixel;
    // For 300x200 the stride is 1200 and bytes_ is 240000, multiplied as size_t.
    self->bytes_ = size_t(stride) * size_t(size.height);
    const int fd = memfd_create("nimbrel-frame", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) {
        return nullptr;
    }
    void* pixels = MAP_FAILED;
    // A new memfd has length zero, so it must be sized before it can be mapped.
    if (ftruncate(fd, off_t(self->bytes_)) == 0) {
        pixels = mmap(nullptr, self->bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    }
    if (pixels == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    // The compositor cannot take the memory away under us by shrinking it.
    fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL);
    self->pixels_ = static_cast<uint8_t*>(pixels);
    // The pool covers the whole file, and the one buffer starts at offset 0 and spans it all.
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, int32_t(self->bytes_));
    // Cairo's ARGB32 is premultiplied native-endian 32-bit: the same as ARGB8888.
    self->buffer_ = wl_shm_pool_create_buffer(pool, 0, size.width, size.height, stride, WL_SHM_FORMAT_ARGB8888);
    // The buffer outlives its pool, and the mapping outlives the descriptor, so both can go at
    // once.
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_buffer_add_listener(self->buffer_, &kBufferListener, self.get());
    // A new buffer holds nothing yet, so the first copy must cover everything.
    self->stale = {0, 0, size.width, size.height};
    return self;
}

// A failed Create returns before buffer_ or pixels_ is set, so each is released only if it was
// made.
ShmBuffer::~ShmBuffer() {
    if (buffer_) {
        wl_buffer_destroy(buffer_);
    }
    if (pixels_) {
        munmap(pixels_, bytes_);
    }
}

void ShmBuffer::HandleRelease() {
    busy_ = false;
    if (onRelease_) {
        onRelease_();
    }
}

void ShmBuffer::Clear() {
    std::memset(pixels_, 0, bytes_);
    // Cleared pixels no longer match any frame, so the whole buffer is owed a copy again.
    stale = {0, 0, size_.width, size_.height};
}

void ShmBuffer::CopyFrom(const Surface& frame, const Rect& requested, const std::vector<Rect>* shape) {
    // Clipping to the buffer keeps every row and column the copy touches inside the mapping.
    const Rect area = Intersect(requested, {0, 0, size_.width, size_.height});
    // The frame may be a partial pixel larger at a fractional scale; never smaller.
    if (area.IsEmpty() || frame.GetSize().width < size_.width || frame.GetSize().height < size_.height) {
        return;
    }
    const int32_t stride = size_.width * kBytesPerPixel;
    // The destination uses the buffer's stride and the source uses the frame's, at the same x and
    // y, so frame and buffer share an origin.
    auto copyRows = [&](const Rect& r) {
        if (r.IsEmpty()) {
            return;
        }
        for (int32_t y = r.top; y < r.bottom; ++y) {
            std::memcpy(pixels_ + size_t(y) * stride + size_t(r.left) * kBytesPerPixel,
                        frame.Data() + size_t(y) * size_t(frame.Stride()) + size_t(r.left) * kBytesPerPixel,
                        size_t(r.Width()) * kBytesPerPixel);
        }
    };
    if (!shape) {
        copyRows(area);
        return;
    }
    // With a shape, the whole area is cleared first and only the parts inside shape rectangles are
    // copied back; overlapping rectangles just copy the same pixels twice.
    for (int32_t y = area.top; y < area.bottom; ++y) {
        std::memset(pixels_ + size_t(y) * stride + size_t(area.left) * kBytesPerPixel, 0,
                    size_t(area.Width()) * kBytesPerPixel);
    }
    for (const Rect& r : *shape) {
        copyRows(Intersect(r, area));
    }
}

} // namespace platform::wayland
