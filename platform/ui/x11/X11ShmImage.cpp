/*
 * Manages one MIT-SHM image. Frame creates the shared segment, or makes it again when the size
 * changes, and hands out a Surface over its pixels. Put asks the server to copy part of that
 * surface to a drawable, and Release tears everything down. Release undoes whatever part of Create
 * was reached, so it relies on image_, segment_ and attached_ saying exactly what exists. The
 * reading_ flag orders writes after puts: Put sets it, and the next Frame syncs with the server
 * before the caller draws again.
 */
#include "platform/ui/x11/X11ShmImage.h"

#include <bit>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace platform::x11 {

namespace {

// Set by the error handler that is installed only around XShmAttach. It is a global because an
// Xlib error handler receives no user data.
bool attachFailed = false;
int NoteAttachError(Display*, XErrorEvent*) {
    attachFailed = true;
    return 0;
}

} // namespace

ShmImage::~ShmImage() { Release(); }

Surface* ShmImage::Frame(Size size, bool& fresh) {
    fresh = false;
    if (!image_ || image_->width != size.width || image_->height != size.height) {
        // A failed Create is remembered: every later call, whatever the size, returns null without
        // trying again.
        if (unavailable_) {
            return nullptr;
        }
        Release();
        unavailable_ = !Create(size.width, size.height);
        if (unavailable_) {
            return nullptr;
        }
        fresh = true;
    }
    // XSync returns only after the server has processed the last XShmPutImage, so drawing into the
    // segment now cannot change pixels the server is still copying.
    if (reading_) {
        XSync(display_, False);
        reading_ = false;
    }
    return &frame_;
}

bool ShmImage::Put(Drawable drawable, GC gc, const Surface& frame, const Rect& area) {
    if (!image_ || &frame != &frame_) {
        return false;
    }
    XShmPutImage(display_, drawable, gc, image_, area.left, area.top, area.left, area.top, unsigned(area.Width()),
                 unsigned(area.Height()), False);
    XFlush(display_);
    reading_ = true;
    return true;
}

bool ShmImage::Create(int32_t width, int32_t height) {
    const int screen = DefaultScreen(display_);
    // Our frame is 32-bit pixels in host order; a server that wants anything else gets
    // them through the plain path, which converts.
    const bool hostOrder = (ImageByteOrder(display_) == LSBFirst) == (std::endian::native == std::endian::little);
    // The segment itself is handed out as the frame, so it must already hold 32-bit host-order
    // pixels at depth 24 or more; otherwise Frame returns null and the window keeps its frame in
    // its own memory.
    if (!XShmQueryExtension(display_) || !hostOrder || DefaultDepth(display_, screen) < 24) {
        return false;
    }
    image_ = XShmCreateImage(display_, DefaultVisual(display_, screen), unsigned(DefaultDepth(display_, screen)),
                             ZPixmap, nullptr, &segment_, unsigned(width), unsigned(height));
    if (!image_ || image_->bits_per_pixel != 32) {
        Release();
        return false;
    }
    // Sized from the image's row stride rather than width times four, since rows may be padded.
    segment_.shmid = shmget(IPC_PRIVATE, size_t(image_->bytes_per_line) * size_t(height), IPC_CREAT | 0600);
    if (segment_.shmid < 0) {
        Release();
        return false;
    }
    void* memory = shmat(segment_.shmid, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        Release();
        return false;
    }
    segment_.shmaddr = image_->data = static_cast<char*>(memory);
    segment_.readOnly = True;
    attachFailed = false;
    // The first XSync delivers earlier errors to the old handler; the second makes any attach
    // error arrive while NoteAttachError is installed.
    XSync(display_, False);
    const auto previous = XSetErrorHandler(NoteAttachError);
    attached_ = XShmAttach(display_, &segment_) != 0;
    XSync(display_, False);
    XSetErrorHandler(previous);
    attached_ = attached_ && !attachFailed;
    // Once both sides hold it, the segment goes away with the last of them, even if we crash.
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    // -1 tells Release that the segment is already marked for removal.
    segment_.shmid = -1;
    if (!attached_) {
        Release();
        return false;
    }
    frame_ = Surface::Over(reinterpret_cast<uint8_t*>(image_->data), {width, height}, image_->bytes_per_line);
    if (frame_.IsEmpty()) {
        Release();
        return false;
    }
    return true;
}

void ShmImage::Release() {
    frame_ = Surface();
    if (attached_) {
        XShmDetach(display_, &segment_);
        XSync(display_, False);
        attached_ = false;
    }
    if (segment_.shmaddr) {
        shmdt(segment_.shmaddr);
    }
    if (segment_.shmid >= 0) {
        shmctl(segment_.shmid, IPC_RMID, nullptr);
    }
    if (image_) {
        image_->data = nullptr; // the segment was never Xlib's to free
        XDestroyImage(image_);
        image_ = nullptr;
    }
    // Reset so that a later Create starts from an empty segment and a second Release does nothing.
    segment_ = {};
    segment_.shmid = -1;
    reading_ = false;
}

} // namespace platform::x11
