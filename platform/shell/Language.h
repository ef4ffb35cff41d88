#pragma once

#include <cstdint>
#include <string_view>

namespace platform::shell {

// Language identifiers as the layout and message tables know them:
// 1033 English (United States), 1028 Chinese (Taiwan), 2052 Chinese (PRC), ...
using LanguageId = uint16_t;

inline constexpr LanguageId LanguageEnglishUS = 1033;

// Maps a POSIX locale name ("zh_TW.UTF-8", "de_DE@euro", "C") to a language identifier.
// Unknown languages, "C" and "POSIX" give English (United States).
LanguageId LanguageIdFromLocale(std::string_view locale);

// The user's language: the first non-empty of LC_ALL, LC_MESSAGES and LANG.
LanguageId GetSystemLanguageId();

} // namespace platform::shell
