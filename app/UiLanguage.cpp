/*
 * Maps the system language id to a UI language; only the listed ids pick Chinese, and any other id
 * gives English.
 */
#include "app/UiLanguage.h"

UiLanguage UiLanguageFor(platform::shell::LanguageId language) {
    switch (language) {
    case 1028: return UiLanguage::TraditionalChinese;
    case 2052:
    case 3076:
    case 4100:
    case 5124: return UiLanguage::SimplifiedChinese;
    default: return UiLanguage::English;
    }
}

UiLanguage GetUiLanguage() { return UiLanguageFor(platform::shell::GetSystemLanguageId()); }
