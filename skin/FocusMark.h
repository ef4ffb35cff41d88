#pragma once

#include "platform/base/Color.h"
#include "platform/base/Geometry.h"

namespace platform {
class Graphics;
}

// The dotted rectangle of the focused control: every other pixel of the ring just
// inside rect, starting at its top-left pixel.
void DrawFocusMark(platform::Graphics& graphics, const platform::Rect& rect, platform::Argb color);

// Where a button's mark goes: 2 pixels inside its edges, or on them when the button is too small
// to leave room.
platform::Rect ButtonFocusMarkRect(const platform::Rect& client);
