#pragma once

#include "platform/base/Geometry.h"

#include <cmath>
#include <cstdint>

namespace platform::wayland {

// A compositor's preferred scale comes as the numerator of a fraction of 120.
constexpr double kPreferredScaleDenominator = 120;

// 0 for a scale of none (a compositor's mistake): the caller keeps what it has.
inline double ScaleFromPreferred(uint32_t numerator) { return numerator / kPreferredScaleDenominator; }

// The buffer of a window of logical size drawn at scale and shown at the logical size
// through a viewport: rounded half away from zero, as compositors size the window on
// screen, so each buffer pixel is one screen pixel. The frame, rounded outward, is
// at most one pixel larger; that partial pixel at the edge is left out.
inline Size BufferSize(Size logical, double scale) {
    return {int32_t(std::lround(logical.width * scale)), int32_t(std::lround(logical.height * scale))};
}

// The logical pixel a pointer position (the window's logical coordinates, in
// fractions) falls in: the one whose pixels on screen it lies on.
inline Point LogicalPixelAt(double x, double y) { return {int32_t(std::floor(x)), int32_t(std::floor(y))}; }

} // namespace platform::wayland
