#pragma once

#include "platform/base/Color.h"
#include "platform/base/Geometry.h"

#include <cstdint>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// Off-screen ARGB32 pixels. Stored premultiplied, native byte order (the layout an
// X11 TrueColor image of depth 24/32 expects); Pixel() hands back plain ARGB.
// A surface may hold a picture of logical size at a scale (a window on a HiDPI
// screen): Graphics then draws in logical units and the pixels are the scaled ones.
class Surface {
public:
    Surface() = default;
    Surface(int32_t width, int32_t height);
    ~Surface();
    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface&& other) noexcept;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Shows pixels it does not own (premultiplied ARGB32, rows without padding) that
    // outlive it, such as pictures built into the program. Only for surfaces that are
    // never drawn on: the pixels may lie in read-only memory.
    static Surface Borrow(const uint32_t* pixels, Size size);
    // Draws on pixels it does not own (premultiplied ARGB32, stride bytes a row) that
    // outlive it, such as memory the window system reads from.
    static Surface Over(uint8_t* pixels, Size size, int32_t stride);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    Size GetSize() const { return {width_, height_}; }
    bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }

    // Reallocates (and clears to transparent) only when the size differs; returns
    // true when it did. A size of zero in either direction leaves an empty surface.
    bool Resize(Size size);
    // Pixels for a picture of logical size at scale (at least one pixel per logical
    // one; partial pixels round up). Reallocates only when the pixel size changes.
    bool Resize(Size logical, double scale);
    double Scale() const { return scale_; }
    // The pixels that cover logical rectangle r at this surface's scale.
    Rect ToPixels(const Rect& r) const;
    // Overwrites every pixel, alpha included.
    void Clear(Argb color = 0);

    // How CopyFrom puts source's pixels down: Replace copies them exactly, alpha
    // included; Over lays them over what is there, so partly covered pixels blend.
    enum class Paste { Replace, Over };
    // Source's pixels in sourceRect to dest, unscaled. Both rectangles are clipped
    // to their surfaces.
    void CopyFrom(const Surface& source, Rect sourceRect, Point dest, Paste paste = Paste::Replace);

    // Unpremultiplied 0xAARRGGBB; 0 outside the surface.
    Argb Pixel(int32_t x, int32_t y) const;
    // Raw premultiplied rows for presenting on screen; valid until the next drawing.
    const uint8_t* Data() const;
    int32_t Stride() const;

    bool WritePng(const std::string& path) const;

    cairo_surface_t* Native() const { return surface_; }

private:
    bool ResizePixels(Size size);

    cairo_surface_t* surface_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
    double scale_ = 1;
};

} // namespace platform
