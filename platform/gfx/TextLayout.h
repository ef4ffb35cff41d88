#pragma once

#include "platform/gfx/Font.h"
#include "platform/gfx/TextFormat.h"

#include <string_view>

typedef struct _PangoLayout PangoLayout;

namespace platform::gfx_internal {

// A laid-out text relative to its box's top-left corner.
struct PlacedLayout {
    PangoLayout* layout = nullptr;
    PointF origin; // where the layout's own origin goes
    RectF bounds;  // the logical box the text occupies
};

// Null for an unusable font or empty text. The result lives in a small cache of recent
// layouts and stays valid until the next call.
const PlacedLayout* LayOut(std::string_view text, const Font& font, SizeF box,
                           const TextFormat& format);

} // namespace platform::gfx_internal
