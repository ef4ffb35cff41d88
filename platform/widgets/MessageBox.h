#pragma once

#include <string>

namespace platform {

// An OK-only message box, run modally; returns when the user closed it (OK,
// Enter, Escape or the close button). Texts are UTF-8.
void ShowMessageBox(const std::string& text, const std::string& caption);

} // namespace platform
