/*
 * Owns or views a Cairo ARGB32 image surface and tracks its size in pixels and its scale. Owned
 * pixels come from CreatePixels, and the destructor releases whatever Cairo surface is held. Over
 * and Borrow wrap memory supplied by the caller. Resize turns a logical size into pixels and
 * reallocates only when that pixel size changes. CopyFrom clips both rectangles before painting,
 * and Pixel and Data flush pending drawing before reading raw memory.
 */
#include "platform/gfx/Surface.h"

#include "platform/gfx/CairoColor.h"

#include <algorithm>
#include <cairo.h>
#include <cstddef>
#include <cstring>
#include <utility>

namespace platform {

namespace {

// Returns null for a non-positive size or when Cairo reports an error, and callers treat null as
// an empty surface.
cairo_surface_t* CreatePixels(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

} // namespace

Surface::Surface(int32_t width, int32_t height) { Resize({width, height}); }

Surface Surface::Borrow(const uint32_t* pixels, Size size) {
    // Cairo only reads a surface it paints from, so the const is never broken.
    return Over(reinterpret_cast<uint8_t*>(const_cast<uint32_t*>(pixels)), size, size.width * 4);
}

// When Cairo rejects the data or the stride, the result is an empty view rather than a surface in
// an error state.
Surface Surface::Over(uint8_t* pixels, Size size, int32_t stride) {
    Surface view;
    if (size.width <= 0 || size.height <= 0) {
        return view;
    }
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, size.width, size.height, stride);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return view;
    }
    view.surface_ = surface;
    view.width_ = size.width;
    view.height_ = size.height;
    return view;
}

Surface::~Surface() {
    if (surface_) {
        cairo_surface_destroy(surface_);
    }
}

Surface::Surface(Surface&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      scale_(std::exchange(other.scale_, 1)) {}

// The swap hands this surface's old Cairo surface to other, whose destructor then releases it.
Surface& Surface::operator=(Surface&& other) noexcept {
    if (this != &other) {
        std::swap(surface_, other.surface_);
        std::swap(width_, other.width_);
        std::swap(height_, other.height_);
        std::swap(scale_, other.scale_);
    }
    return *this;
}

// The right and bottom edges of the outward-scaled rectangle give the pixel size. By the header's
// rounding rule, 101 x 51 at scale 1.5 gives 152 x 77.
bool Surface::Resize(Size logical, double scale) {
    scale_ = scale;
    const Rect pixels = ToPixels({0, 0, logical.width, logical.height});
    return ResizePixels({pixels.right, pixels.bottom});
}

Rect Surface::ToPixels(const Rect& r) const { return ScaleOutward(r, scale_); }

bool Surface::Resize(Size size) {
    scale_ = 1;
    return ResizePixels(size);
}

bool Surface::ResizePixels(Size size) {
    if (size.width <= 0 || size.height <= 0) {
        size = {};
    }
    // An unchanged size keeps the current pixels and returns false; two empty sizes also count as
    // equal.
    if (size == GetSize()) {
        return false;
    }
    if (surface_) {
        cairo_surface_destroy(surface_);
    }
    // A fresh image surface starts cleared to transparent black.
    surface_ = CreatePixels(size.width, size.height);
    // If allocation fails, the surface becomes 0 x 0 but true is still returned.
    width_ = surface_ ? size.width : 0;
    height_ = surface_ ? size.height : 0;
    return true;
}

void Surface::Clear(Argb color) {
    if (!surface_) {
        return;
    }
    cairo_t* cr = cairo_create(surface_);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // SOURCE replaces alpha as well, where the default operator would blend over the old pixels.
    SetSourceColor(cr, color);
    cairo_paint(cr);
    cairo_destroy(cr);
}

void Surface::CopyFrom(const Surface& source, Rect sourceRect, Point dest, Paste paste) {
    if (!surface_ || !source.surface_) {
        return;
    }
    // Clip the source rectangle to the source, then the shifted result to this surface.
    const int32_t left = std::max(sourceRect.left, 0);
    const int32_t top = std::max(sourceRect.top, 0);
    // Shifting dest by the amount trimmed keeps every pixel in place. For example, sourceRect.left
    // -3 with dest.x 10 becomes left 0 and dest.x 13.
    dest.x += left - sourceRect.left;
    dest.y += top - sourceRect.top;
    const Rect from{left, top, std::min(sourceRect.right, source.width_), std::min(sourceRect.bottom, source.height_)};
    const Rect to = {std::max(dest.x, 0), std::max(dest.y, 0), std::min(dest.x + from.Width(), width_),
                     std::min(dest.y + from.Height(), height_)};
    if (from.IsEmpty() || to.IsEmpty()) {
        return;
    }
    cairo_t* cr = cairo_create(surface_);
    cairo_set_operator(cr, paste == Paste::Over ? CAIRO_OPERATOR_OVER : CAIRO_OPERATOR_SOURCE);
    // This offset puts source pixel from.left at dest.x, and filling only the to rectangle limits
    // writes to this surface.
    cairo_set_source_surface(cr, source.surface_, dest.x - from.left, dest.y - from.top);
    cairo_rectangle(cr, to.left, to.top, to.Width(), to.Height());
    cairo_fill(cr);
    cairo_destroy(cr);
}

Argb Surface::Pixel(int32_t x, int32_t y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) {
        return 0;
    }
    // Rows are indexed by Stride, which Cairo may pad beyond width times 4. The memcpy avoids an
    // unaligned read.
    const uint8_t* row = Data() + static_cast<std::ptrdiff_t>(y) * Stride();
    uint32_t premultiplied;
    std::memcpy(&premultiplied, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
    return Unpremultiply(premultiplied);
}

const uint8_t* Surface::Data() const {
    if (!surface_) {
        return nullptr;
    }
    // Flushing makes Cairo's pending drawing land in memory before the raw bytes are read.
    cairo_surface_flush(surface_);
    return cairo_image_surface_get_data(surface_);
}

int32_t Surface::Stride() const { return surface_ ? cairo_image_surface_get_stride(surface_) : 0; }

bool Surface::WritePng(const std::string& path) const {
    return surface_ && cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

} // namespace platform
