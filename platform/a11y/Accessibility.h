#pragma once

#include <string>

namespace platform::a11y {

// Serves screen readers over AT-SPI, loaded only when one is wanted: once the first
// frame is on screen, the session bus is asked (without starting anything) whether
// assistive technology is on, and to say so when it is turned on later. Only then are
// the ATK objects made and the ATK bridge loaded. Without a session bus, or with
// NO_AT_BRIDGE=1, nothing is done at all.
// appName names the application to screen readers. UI thread; X11 backend current.
void StartWhenAsked(std::string appName);

// Makes the ATK objects and loads the bridge now; false when the bridge could not start.
bool StartNow(std::string appName);

} // namespace platform::a11y
