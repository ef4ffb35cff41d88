#pragma once

#include <string>
#include <string_view>

namespace platform {

// Text that came from outside (a device's name, product, address), made fit to draw:
// valid UTF-8 (malformed bytes become U+FFFD), without control characters
// (C0, DEL, C1), which would draw as boxes, and without bidirectional embeddings,
// overrides, isolates and marks, which could make a name read reversed. Everything
// else is kept as it is.
std::string CleanDisplayText(std::string_view bytes);

} // namespace platform
