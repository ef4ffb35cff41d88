#pragma once

#include "platform/base/Color.h"
#include "platform/base/Geometry.h"

#include <cstdint>
#include <string_view>

// Parsers of the value kinds of layout attributes. They never fail: a malformed text
// leaves the fields it does not reach untouched.

// Decimal with leading white space and one sign; stops at the first non-digit; no
// digits give 0; values beyond 32 bits give the nearest limit.
int32_t ParseNumber(std::string_view text);

// "red,green,blue" to 0x00BBGGRR, low 8 bits of each. Fewer than two commas: untouched.
void ParseColor(std::string_view text, platform::ColorRef& color);

// "x,y,w,h": left and top are written as they are reached, right and bottom only when
// all four numbers are there.
void ParseRect(std::string_view text, platform::Rect& rect);

// "dx,dy": both or nothing.
void ParseOffset(std::string_view text, platform::Point& point);
