#pragma once

#include "platform/base/Geometry.h"

#include <string>

namespace platform {
class Window;
}

namespace platform::a11y {

// Makes ATK's root the application object named appName, whose children are the
// top-level windows, and starts telling ATK of every change. Once only.
void InstallAtkObjects(std::string appName);

// Where a rectangle of window (in its client coordinates) is on the screen, in the
// screen's pixels: what a screen reader is told as the extents.
Rect ScreenExtents(const Window& window, const Rect& clientRect);

} // namespace platform::a11y
