#pragma once

#include "platform/shell/Language.h"

// Which layout variant and messages the program uses.
enum class UiLanguage : int {
    English = 1,
    SimplifiedChinese = 2,
    TraditionalChinese = 3,
};

// Only Taiwan (1028) gets Traditional Chinese; the other Chinese regions, Hong Kong and
// Macao included, get Simplified Chinese; everything else English.
UiLanguage UiLanguageFor(platform::shell::LanguageId language);

UiLanguage GetUiLanguage();
