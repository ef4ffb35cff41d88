#pragma once

#include <string>
#include <string_view>

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;

namespace platform::gfx_internal {

// The family our font configuration maps family to, or family itself when unmapped.
std::string_view MappedFamily(std::string_view family);

// The font configuration's XML text, generated from the family map.
std::string FontConfigXml();

// The text context on our font map, with fractional metrics. Starts the drawing
// layer on first use. UI thread only.
PangoContext* TextContext();

} // namespace platform::gfx_internal
