#pragma once

namespace platform {

enum class BackendKind { X11, Headless };

// Makes the chosen backend current; the program asks for X11, tests and screenshot
// runs for headless. False when it cannot start (no X display).
bool StartBackend(BackendKind kind);

} // namespace platform
