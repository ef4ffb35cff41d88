#pragma once

#include "platform/gfx/Font.h"
#include "platform/gfx/TextFormat.h"

#include <string_view>

typedef struct _PangoLayout PangoLayout;

namespace platform::gfx_internal {

// A laid-out text relative to its box's top-left corner.
struct PlacedLayout {
    PangoLayout* layout = nullptr;
    double originX = 0; // where the layout's own origin goes
    double originY = 0;
    RectF bounds; // the logical box the text occupies
};

// Null for an unusable font or empty text. The result lives in a small cache of recent
// layouts and stays valid until the next call.
// Only the box's size matters: the result is relative to its corner.
const PlacedLayout* LayOut(std::string_view text, const Font& font, const RectF& box, const TextFormat& format);

} // namespace platform::gfx_internal
