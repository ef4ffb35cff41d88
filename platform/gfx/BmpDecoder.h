#pragma once

#include "platform/gfx/Surface.h"

#include <cstdint>
#include <span>

namespace platform::gfx_internal {

// Decodes an uncompressed Windows bitmap (1, 4 or 8 bits with a palette, 24 or 32
// bits; bottom-up or top-down) into target, opaque. False, with target left empty, for
// anything else or anything cut short.
bool DecodeBmp(std::span<const uint8_t> file, Surface& target);

} // namespace platform::gfx_internal
