#pragma once

namespace platform {

// Starts the drawing layer; the program calls it once at start. Loads our font
// configuration (built into the program, nothing written to the system) and makes the
// text font map use it. Idempotent; the first font or text call starts it too. False
// when the configuration failed to load (text then follows the system configuration).
bool InitGraphics();

} // namespace platform
