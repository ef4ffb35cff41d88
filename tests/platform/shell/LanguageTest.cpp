/*
 * Checks the mapping from POSIX locale names to numeric language ids: LanguageIdFromLocale ignores
 * the codeset after '.' and the modifier after '@', matches language and territory together first,
 * then the language alone, and otherwise returns 1033. GetSystemLanguageId takes the first
 * non-empty of LC_ALL, LC_MESSAGES and LANG.
 */
#include "platform/shell/Language.h"
#include "tests/platform/shell/ScopedEnvironment.h"

#include <gtest/gtest.h>

using namespace platform::shell;

TEST(LanguageIdFromLocale, MapsTerritoryThenLanguage) {
    struct Case {
        const char* locale;
        LanguageId expected;
    };
    // en_IE has no entry of its own and gets the same id as an unknown locale, while a bare zh
    // resolves to the zh_CN id.
    const Case cases[] = {
        {"zh_TW", 1028},
        {"zh_TW.UTF-8", 1028},
        {"zh_CN.UTF-8", 2052},
        {"zh_HK.Big5", 3076},
        {"zh_SG", 4100},
        {"zh_MO.UTF-8", 5124},
        {"zh", 2052},
        {"en_US.UTF-8", 1033},
        {"en_GB", 2057},
        {"en_IE.UTF-8", 1033},
        {"de_DE@euro", 1031},
        {"de_AT.UTF-8", 3079},
        {"ja_JP.eucJP", 1041},
        {"C", 1033},
        {"POSIX", 1033},
        {"C.UTF-8", 1033},
        {"", 1033},
        {"xx_YY", 1033},
        {"zh_tw", 2052}, // territory case matters, as in the locale names themselves
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageIdFromLocale(c.locale), c.expected) << c.locale;
}

TEST(SystemLanguageId, TakesTheFirstSetOfLcAllLcMessagesLang) {
    struct Case {
        std::optional<std::string> all, messages, lang;
        LanguageId expected;
    };
    // An empty variable counts as unset, so the third case reaches LANG; with none set the default
    // 1033 comes back.
    const Case cases[] = {
        {"zh_TW.UTF-8", "zh_CN.UTF-8", "de_DE.UTF-8", 1028},
        {std::nullopt, "zh_CN.UTF-8", "de_DE.UTF-8", 2052},
        {"", "", "zh_HK.UTF-8", 3076},
        {std::nullopt, std::nullopt, std::nullopt, 1033},
    };
    for (const Case& c : cases) {
        ScopedVariable all("LC_ALL", c.all), messages("LC_MESSAGES", c.messages), lang("LANG", c.lang);
        EXPECT_EQ(GetSystemLanguageId(), c.expected);
    }
}
