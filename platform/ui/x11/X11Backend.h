#pragma once

#include "platform/gfx/Surface.h"
#include "platform/ui/Backend.h"

#include <memory>

namespace platform::x11 {

// The Xlib backend; null when the display cannot be opened (name null: $DISPLAY).
std::unique_ptr<Backend> CreateX11Backend(const char* displayName = nullptr);

// What the screen shows in screenRect (logical, like window rectangles) at the
// backend's scale, read back from the X server, opaque: for
// screenshots and for comparing the screen with a headless snapshot. Empty when
// backend is not an X11 backend.
Surface CaptureScreen(Backend& backend, const Rect& screenRect);

} // namespace platform::x11
