#pragma once

#include "platform/ui/Backend.h"

#include <memory>

namespace platform::x11 {

// The Xlib backend; null when the display cannot be opened (name null: $DISPLAY).
std::unique_ptr<Backend> CreateX11Backend(const char* displayName = nullptr);

} // namespace platform::x11
