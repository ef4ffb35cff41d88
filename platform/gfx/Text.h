#pragma once

#include "platform/gfx/Font.h"
#include "platform/gfx/TextFormat.h"

#include <string_view>

namespace platform {

// The box text occupies when laid out in box with format: fractional pixels, placed
// by the alignment inside the box. Empty (all zero) for an unusable font or empty text.
// Texts are UTF-8; the UTF-16 overloads convert. UI thread only: layouts are cached.
RectF MeasureText(std::string_view text, const Font& font, const RectF& box, const TextFormat& format = {});
RectF MeasureText(std::u16string_view text, const Font& font, const RectF& box, const TextFormat& format = {});

} // namespace platform
