#pragma once

#include <cstdint>

namespace platform {

// Layout files and records carry colours as 0x00BBGGRR: red in the low byte.
using ColorRef = uint32_t;

// Drawing takes 0xAARRGGBB.
using Argb = uint32_t;

constexpr ColorRef MakeColorRef(uint8_t r, uint8_t g, uint8_t b) {
    return ColorRef(r) | (ColorRef(g) << 8) | (ColorRef(b) << 16);
}

} // namespace platform
