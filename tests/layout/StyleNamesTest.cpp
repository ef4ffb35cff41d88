/*
 * Checks that ParseStyle ORs together each known style name found in the text, whatever separates
 * the names and matching case exactly, and that it overwrites the all-ones starting value, so
 * unknown text gives zero.
 */
#include "layout/StyleNames.h"

#include <gtest/gtest.h>

TEST(ParseStyle, FindsEveryKnownNameAnywhere) {
    struct Case {
        const char* text;
        uint32_t expected;
    };
    // A repeated name counts once: WS_CHILD twice still gives 0x40000000.
    const Case cases[] = {
        {"WS_CHILD|WS_VISIBLE", 0x50000000},
        {"WS_CHILD|WS_VISIBLE|LVS_REPORT", 0x50000001},
        {"WS_CHILD WS_VISIBLE", 0x50000000},
        {"WS_CHILD,WS_VISIBLE", 0x50000000},
        {"WS_CHILD|WS_CHILD", 0x40000000},
        {"ws_child|ws_visible", 0},
        {"WS_CHILDWINDOW", 0x40000000},
        {"TVS_SHOWSELALWAYS|LVS_EX_FULLROWSELECT", 0x20},
        {"WS_CLIPCHILDREN|WS_VSCROLL|TVS_HASBUTTONS|TVS_HASLINES|TVS_INFOTIP", 0x02200803},
        {"LVS_OWNERDRAWFIXED|CBS_DROPDOWN|CBS_AUTOHSCROLL", 0x442},
        {"ES_AUTOHSCROLL|ES_NUMBER|ES_READONLY", 0x2880},
        {"WS_BORDER|NOTHING", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        uint32_t bits = 0xFFFFFFFF;
        ParseStyle(c.text, bits);
        EXPECT_EQ(bits, c.expected) << '"' << c.text << '"';
    }
}
