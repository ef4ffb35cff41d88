#include "platform/gfx/Image.h"

#include <cairo.h>
#include <cstddef>
#include <gdk-pixbuf/gdk-pixbuf.h>

namespace platform {

namespace {

// Converts gdk-pixbuf's RGB(A) bytes to Cairo's premultiplied native-endian ARGB32.
void CopyPixbuf(GdkPixbuf* pixbuf, Surface& target) {
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    const int sourceStride = gdk_pixbuf_get_rowstride(pixbuf);
    const guint8* source = gdk_pixbuf_read_pixels(pixbuf);
    cairo_surface_t* surface = target.Native();
    cairo_surface_flush(surface);
    uint8_t* rows = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int32_t y = 0; y < target.Height(); ++y) {
        const guint8* in = source + static_cast<std::ptrdiff_t>(y) * sourceStride;
        auto* out = reinterpret_cast<uint32_t*>(rows + static_cast<std::ptrdiff_t>(y) * stride);
        for (int32_t x = 0; x < target.Width(); ++x, in += channels) {
            const uint32_t a = alpha ? in[3] : 0xFF;
            auto premultiply = [a](uint32_t v) { return (v * a + 127) / 255; };
            out[x] = (a << 24) | (premultiply(in[0]) << 16) | (premultiply(in[1]) << 8) |
                     premultiply(in[2]);
        }
    }
    cairo_surface_mark_dirty(surface);
}

} // namespace

Image Image::Load(const std::string& path) {
    Image image;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), nullptr);
    if (!pixbuf) {
        return image;
    }
    // Only 8-bit RGB or RGBA comes out of the loaders, but do not trust it blindly.
    if (gdk_pixbuf_get_colorspace(pixbuf) == GDK_COLORSPACE_RGB &&
        gdk_pixbuf_get_bits_per_sample(pixbuf) == 8 && gdk_pixbuf_get_n_channels(pixbuf) >= 3) {
        image.pixels_.Resize({gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf)});
        if (!image.pixels_.IsEmpty()) {
            image.hasAlpha_ = gdk_pixbuf_get_has_alpha(pixbuf);
            CopyPixbuf(pixbuf, image.pixels_);
        }
    }
    g_object_unref(pixbuf);
    return image;
}

} // namespace platform
