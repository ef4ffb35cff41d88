/*
 * Turns a POSIX locale name into a numeric language identifier by looking it up in a fixed table.
 * The exact language_TERRITORY form is tried first and the bare language after it, with English
 * (United States) as the fallback. The system language comes from the first non-empty locale
 * variable.
 */
#include "platform/shell/Language.h"

#include <array>
#include <cstdlib>

namespace platform::shell {
namespace {

// One row of the lookup table, pairing a locale name with its identifier.
struct LocaleEntry {
    std::string_view name; // language, or language_TERRITORY
    LanguageId id;
};

// Exact language_TERRITORY names first; a bare language gives its main country.
constexpr std::array kLocales{
    LocaleEntry{"zh_TW", 1028}, LocaleEntry{"zh_CN", 2052}, LocaleEntry{"zh_HK", 3076}, LocaleEntry{"zh_SG", 4100},
    LocaleEntry{"zh_MO", 5124}, LocaleEntry{"zh", 2052},    LocaleEntry{"en_US", 1033}, LocaleEntry{"en_GB", 2057},
    LocaleEntry{"en_AU", 3081}, LocaleEntry{"en_CA", 4105}, LocaleEntry{"en", 1033},    LocaleEntry{"de_AT", 3079},
    LocaleEntry{"de_CH", 2055}, LocaleEntry{"de", 1031},    LocaleEntry{"fr_BE", 2060}, LocaleEntry{"fr_CA", 3084},
    LocaleEntry{"fr_CH", 4108}, LocaleEntry{"fr", 1036},    LocaleEntry{"es_MX", 2058}, LocaleEntry{"es", 3082},
    LocaleEntry{"pt_BR", 1046}, LocaleEntry{"pt", 2070},    LocaleEntry{"it", 1040},    LocaleEntry{"nl", 1043},
    LocaleEntry{"ja", 1041},    LocaleEntry{"ko", 1042},    LocaleEntry{"ru", 1049},    LocaleEntry{"pl", 1045},
    LocaleEntry{"sv", 1053},    LocaleEntry{"tr", 1055},
};

// "zh_TW.UTF-8@variant" -> "zh_TW".
std::string_view LanguageAndTerritory(std::string_view locale) { return locale.substr(0, locale.find_first_of(".@")); }

// "zh_TW" gives "zh"; a name without '_' is returned whole.
std::string_view LanguageOnly(std::string_view locale) { return locale.substr(0, locale.find('_')); }

// Scans in table order and returns the first exact, case-sensitive match. Zero means not found, so
// no table entry may use zero.
LanguageId Lookup(std::string_view name) {
    for (const LocaleEntry& entry : kLocales)
        if (entry.name == name)
            return entry.id;
    return 0;
}

} // namespace

// "de_DE@euro" is cut to "de_DE", which is not listed, then to "de", which gives 1031. "C",
// "POSIX" and an empty name match nothing and give 1033.
LanguageId LanguageIdFromLocale(std::string_view locale) {
    std::string_view name = LanguageAndTerritory(locale);
    if (LanguageId id = Lookup(name))
        return id;
    if (LanguageId id = Lookup(LanguageOnly(name)))
        return id;
    return LanguageEnglishUS;
}

// The first non-empty variable decides even when it names an unknown language: LC_ALL=C with
// LANG=de_DE still gives 1033.
LanguageId GetSystemLanguageId() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && value[0] != '\0')
            return LanguageIdFromLocale(value);
    return LanguageEnglishUS;
}

} // namespace platform::shell
