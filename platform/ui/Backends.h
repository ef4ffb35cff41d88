#pragma once

#include <vector>

namespace platform {

// Desktop: the session's own window system, Wayland when WAYLAND_DISPLAY is set and
// X11 otherwise or when the compositor cannot be reached; NIMBREL_BACKEND=x11|wayland
// asks for one. Tests and screenshot runs ask for one by name.
enum class BackendKind { Desktop, X11, Wayland, Headless };

// The window systems to try for kind, in order, given NIMBREL_BACKEND and
// WAYLAND_DISPLAY (null: unset).
std::vector<BackendKind> BackendsToTry(BackendKind kind, const char* requested, const char* waylandDisplay);

// Makes the chosen backend current. False when none of them can start (no display).
bool StartBackend(BackendKind kind);

} // namespace platform
