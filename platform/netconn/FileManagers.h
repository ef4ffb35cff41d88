#pragma once

#include <string_view>

namespace platform {

// True when either part of a window's WM_CLASS names one of the usual file
// managers. Case does not matter: the same program has written both
// "nautilus" and "Org.gnome.Nautilus" over the years.
bool IsFileManagerClass(std::string_view instance, std::string_view className);

} // namespace platform
