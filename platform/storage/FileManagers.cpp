/*
 * Decides whether a window belongs to a known file manager by matching either part of its
 * WM_CLASS, ignoring case, against a fixed table that also gives the command that opens an address
 * in each program.
 */
#include "platform/storage/FileManagers.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace platform {

namespace {

// The second class is left empty where a program has only one; IsListed must never match these
// empty entries.
constexpr std::array<FileManager, 8> kFileManagers = {{
    {"nautilus", {"nautilus", "org.gnome.nautilus"}},
    {"nemo", {"nemo", {}}},
    {"caja", {"caja", {}}},
    {"thunar", {"thunar", {}}},
    {"dolphin", {"dolphin", "org.kde.dolphin"}},
    {"pcmanfm", {"pcmanfm", {}}},
    {"pcmanfm-qt", {"pcmanfm-qt", {}}},
    {"konqueror", {"konqueror", "org.kde.konqueror"}},
}};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Only the first argument is lowered, so the listed names must stay lower case:
    // "Org.gnome.Nautilus" becomes "org.gnome.nautilus" and matches.
    return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == y; });
}

bool IsListed(std::string_view name) {
    // An empty name is turned away first, because it would otherwise equal the empty class
    // entries.
    return !name.empty() && std::ranges::any_of(kFileManagers, [name](const FileManager& manager) {
        return std::ranges::any_of(manager.classes,
                                   [name](std::string_view listed) { return EqualsIgnoringCase(name, listed); });
    });
}

} // namespace

std::span<const FileManager> FileManagers() { return kFileManagers; }

bool IsFileManagerClass(std::string_view instance, std::string_view className) {
    return IsListed(instance) || IsListed(className);
}

} // namespace platform
