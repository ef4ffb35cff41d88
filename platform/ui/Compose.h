#pragma once

#include "platform/base/Geometry.h"

namespace platform {

class Surface;
class Window;

// Copies what window last painted (shown or not), and over it the same of its visible children
// (recursively, later children on top, each clipped to its parent), to origin in
// target, clipped to clip. origin is in logical units, clip in target pixels; the
// windows' surfaces and target share one scale. Pixels are copied exactly, alpha
// included, so a shaped window keeps its transparent parts; only at a fractional
// scale are children laid over their parent, because a child's edge may end
// mid-pixel there and its partly covered pixels must blend, not punch through.
void ComposeWindow(const Window& window, Surface& target, Point origin, const Rect& clip);

} // namespace platform
