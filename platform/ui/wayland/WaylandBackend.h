#pragma once

#include "platform/ui/Backend.h"

#include <memory>

namespace platform::wayland {

// The native Wayland backend; null when no compositor answers on $WAYLAND_DISPLAY
// (name null) or it lacks what a window needs: shared memory and xdg-shell.
std::unique_ptr<Backend> CreateWaylandBackend(const char* displayName = nullptr);

} // namespace platform::wayland
