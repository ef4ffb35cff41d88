#pragma once

#include <span>
#include <string_view>

namespace platform {

// A file manager that can show an SMB share: the command that opens an address
// in it, and the WM_CLASS parts its windows carry (lower case).
struct FileManager {
    std::string_view command;
    std::string_view classes[2];
};

// The usual file managers, in the order My Storage tries them when the desktop's
// default handler cannot open a share.
std::span<const FileManager> FileManagers();

// True when either part of a window's WM_CLASS names one of the file managers.
// Case does not matter: the same program has written both "nautilus" and
// "Org.gnome.Nautilus" over the years.
bool IsFileManagerClass(std::string_view instance, std::string_view className);

} // namespace platform
