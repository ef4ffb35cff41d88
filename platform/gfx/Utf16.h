#pragma once

#include <string>
#include <string_view>

namespace platform::gfx_internal {

// Invalid UTF-16 (a lone surrogate) becomes U+FFFD rather than cutting the text.
std::string ToUtf8(std::u16string_view text);

} // namespace platform::gfx_internal
