/*
 * Decides whether a window belongs to a known file manager by matching either part of its
 * WM_CLASS, ignoring case, against a fixed list.
 */
#include "platform/netconn/FileManagers.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace platform {

namespace {

// WM_CLASS values of the file managers whose windows can show an SMB share, lower case.
constexpr std::array<std::string_view, 11> kFileManagerClasses = {
    "nautilus", "org.gnome.nautilus", "nemo",       "caja",      "thunar",           "dolphin",
    "org.kde.dolphin", "pcmanfm",     "pcmanfm-qt", "konqueror", "org.kde.konqueror",
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Only the window's side is lowered, so every listed entry must stay lower case; ranges::equal
    // also rejects strings of different length.
    return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == y; });
}

bool IsListed(std::string_view name) {
    return std::ranges::any_of(kFileManagerClasses,
                               [name](std::string_view listed) { return EqualsIgnoringCase(name, listed); });
}

} // namespace

// A match on either part is enough, e.g. instance "Nemo" with any class name.
bool IsFileManagerClass(std::string_view instance, std::string_view className) {
    return IsListed(instance) || IsListed(className);
}

} // namespace platform
