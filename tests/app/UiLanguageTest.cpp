/*
 * Checks how a language id becomes a UI language and that the locale variables choose it: only id
 * 1028 gives Traditional Chinese, the other listed Chinese ids give Simplified, and the rest
 * listed, 0 included, give English.
 */
#include "app/UiLanguage.h"
#include "tests/platform/shell/ScopedEnvironment.h"

#include <gtest/gtest.h>

TEST(UiLanguage, OnlyTaiwanGetsTraditionalChinese) {
    struct Case {
        platform::shell::LanguageId language;
        UiLanguage expected;
    };
    const Case cases[] = {
        {1028, UiLanguage::TraditionalChinese},
        {2052, UiLanguage::SimplifiedChinese},
        {3076, UiLanguage::SimplifiedChinese},
        {4100, UiLanguage::SimplifiedChinese},
        {5124, UiLanguage::SimplifiedChinese},
        {1033, UiLanguage::English},
        {1031, UiLanguage::English},
        {0, UiLanguage::English},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UiLanguageFor(c.language), c.expected) << c.language;
}

TEST(UiLanguage, FollowsTheLocale) {
    // LC_ALL and LC_MESSAGES are unset so that LANG alone decides; a zh_MO locale still yields
    // Simplified Chinese.
    ScopedVariable all("LC_ALL", std::nullopt), messages("LC_MESSAGES", std::nullopt);
    ScopedVariable lang("LANG", "zh_MO.UTF-8");
    EXPECT_EQ(GetUiLanguage(), UiLanguage::SimplifiedChinese);
}
