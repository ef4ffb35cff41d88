#pragma once
// Device texts are bytes from the network; these tell the characters a
// terminal or a log line can show from those it would act on.

#include <cstddef>
#include <string_view>

// Length of the UTF-8 character starting text[at], 0 when it is malformed
// (overlong forms, surrogates and values past U+10FFFF included).
std::size_t Utf8Length(std::string_view text, std::size_t at);

// True for one character (as Utf8Length cuts it) that is a control: C0, DEL,
// or C1 (U+0080..U+009F, "\xC2\x80".."\xC2\x9F"), which terminals act on
// like ESC sequences.
bool IsControl(std::string_view character);
