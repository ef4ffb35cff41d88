#pragma once

#include "platform/base/Geometry.h"
#include "platform/ui/Backend.h"

#include <memory>

namespace platform::x11 {

// The Xlib backend; null when the display cannot be opened (name null: $DISPLAY).
std::unique_ptr<Backend> CreateX11Backend(const char* displayName = nullptr);

} // namespace platform::x11

namespace platform {
class Surface;
}

namespace platform::x11 {

// What the X server shows in screenRect, read back from the root window: screenshots
// and tests that compare the screen with what was presented. Empty when backend is
// not an X11 backend or the screen is not 24-bit true colour.
Surface CaptureScreen(Backend& backend, const Rect& screenRect);

} // namespace platform::x11
