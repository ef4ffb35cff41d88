#pragma once

#include "platform/base/Geometry.h"

#include <cstdint>

namespace platform {
class Window;
}

// A borderless skinned window moves when its top band is dragged, also through the
// display controls that lie in the band.
inline constexpr int32_t kCaptionBandHeight = 28;

// When clientPoint of window lies in the band and window is a top level, the window
// starts following the pointer. True when it did.
bool BeginCaptionDrag(platform::Window& window, platform::Point clientPoint);
