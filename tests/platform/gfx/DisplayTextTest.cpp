#include "platform/gfx/DisplayText.h"

#include <gtest/gtest.h>

#include <string>

using platform::CleanDisplayText;

TEST(CleanDisplayText, KeepsTextDropsControlsAndMendsBrokenBytes) {
    using namespace std::string_literals;
    struct Case {
        std::string in, out;
    } cases[] = {
        {"HOMENAS", "HOMENAS"},
        {"家用 NAS-220 é", "家用 NAS-220 é"},
        {"", ""},
        // A right-to-left override would show "nas-evil" as "live-san".
        {"\u202Elive-san", "live-san"},
        {"a\u202Ab\u202Bc\u202Cd\u202De\u2066f\u2067g\u2068h\u2069i\u200Ej\u200Fk\u061Cl", "abcdefghijkl"},
        {"tab\there\nline\r\x1b[31mred\x7f", "tabhereline[31mred"},
        {"c1\u0085\u009F end", "c1 end"},
        {"\u202D\u202E\u2066", ""},
        // Malformed UTF-8 (a lone continuation byte, a cut sequence, an overlong
        // slash, a surrogate, NUL) is drawn as U+FFFD instead of being passed on.
        {"a\x80z", "a\uFFFDz"},
        {"cut\xE5\xAE", "cut\uFFFD\uFFFD"},
        {"\xC0\xAF", "\uFFFD\uFFFD"},
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
        {"a\0b"s, "a\uFFFDb"},
        {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CleanDisplayText(c.in), c.out) << testing::PrintToString(c.in);
}
