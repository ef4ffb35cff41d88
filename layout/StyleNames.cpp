/*
 * Maps style names written in a layout to their bits by searching for each known name in the text.
 */
#include "layout/StyleNames.h"

#include <array>

namespace {

struct StyleName {
    std::string_view name;
    uint32_t value;
};

// #name makes each entry's text the constant's own name, so the word in the layout is exactly the
// identifier.
#define NIMBREL_STYLE(name) \
    StyleName { #name, style::name }
constexpr std::array kStyleNames{
    NIMBREL_STYLE(WS_CHILD),           NIMBREL_STYLE(WS_VISIBLE),
    NIMBREL_STYLE(WS_CLIPCHILDREN),    NIMBREL_STYLE(WS_VSCROLL),
    NIMBREL_STYLE(TVS_SHOWSELALWAYS),  NIMBREL_STYLE(TVS_HASBUTTONS),
    NIMBREL_STYLE(TVS_HASLINES),       NIMBREL_STYLE(TVS_INFOTIP),
    NIMBREL_STYLE(LVS_OWNERDRAWFIXED), NIMBREL_STYLE(LVS_EX_FULLROWSELECT),
    NIMBREL_STYLE(LVS_REPORT),         NIMBREL_STYLE(CBS_DROPDOWN),
    NIMBREL_STYLE(CBS_AUTOHSCROLL),    NIMBREL_STYLE(ES_AUTOHSCROLL),
    NIMBREL_STYLE(ES_NUMBER),          NIMBREL_STYLE(ES_READONLY),
};
#undef NIMBREL_STYLE

} // namespace

// Matching is by substring, so "WS_CHILD|WS_VISIBLE" gives 0x50000000, and any separator, or none
// at all, works.
void ParseStyle(std::string_view text, uint32_t& styleBits) {
    uint32_t result = 0;
    for (const StyleName& entry : kStyleNames)
        if (text.find(entry.name) != std::string_view::npos)
            result |= entry.value;
    // Always overwrites: an empty or unknown text gives 0.
    styleBits = result;
}
