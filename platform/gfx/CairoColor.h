/*
 * Converts 0xAARRGGBB colours into Cairo's 0 to 1 channel values for sources and gradient stops,
 * and turns Cairo's premultiplied pixels back into plain ARGB.
 */
#pragma once

#include "platform/base/Color.h"

#include <algorithm>
#include <cairo.h>
#include <cstdint>

namespace platform {

// Internal to platform/gfx: colour conversions between Argb and Cairo.

struct Rgba {
    double r, g, b, a;
};

inline Rgba ToRgba(Argb color) {
    return {((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0,
            (color >> 24) / 255.0};
}

inline void SetSourceColor(cairo_t* cr, Argb color) {
    const Rgba c = ToRgba(color);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

inline void AddColorStop(cairo_pattern_t* pattern, double offset, Argb color) {
    const Rgba c = ToRgba(color);
    cairo_pattern_add_color_stop_rgba(pattern, offset, c.r, c.g, c.b, c.a);
}

// A premultiplied Cairo pixel as plain ARGB (rounded to nearest).
inline Argb Unpremultiply(uint32_t pixel) {
    const uint32_t alpha = pixel >> 24;
    // This also avoids dividing by zero below.
    if (alpha == 0) {
        return 0;
    }
    if (alpha == 0xFF) {
        return pixel;
    }
    // Divides by alpha with rounding: alpha 128 with value 64 gives (16320 + 64) / 128 = 128. A
    // value above alpha is clamped at 255.
    auto channel = [&](int shift) {
        const uint32_t value = (pixel >> shift) & 0xFF;
        return std::min<uint32_t>(255, (value * 255 + alpha / 2) / alpha) << shift;
    };
    return (alpha << 24) | channel(16) | channel(8) | channel(0);
}

} // namespace platform
