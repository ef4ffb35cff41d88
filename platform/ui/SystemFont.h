#pragma once

namespace platform {

class Font;

// The font of the platform's own small windows: tooltips and message boxes.
const Font& SystemFont();

} // namespace platform
