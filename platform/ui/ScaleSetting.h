#pragma once

#include <optional>
#include <string_view>

namespace platform {

// Where the desktop says how large to draw, first that says anything wins:
// NIMBREL_SCALE, then GDK_SCALE (both a factor), then the X resource Xft.dpi / 96.
struct ScaleSources {
    const char* nimbrelScale = nullptr;
    const char* gdkScale = nullptr;
    std::optional<double> xftDpi;
};

// The factor to draw at: 1 when no source gives a usable value. Factors are kept
// between 1 and 4 and, from a DPI, rounded to quarters (97 dpi is still 1).
double ChooseScale(const ScaleSources& sources);

// Xft.dpi from the text of the X resource database (RESOURCE_MANAGER), if set.
std::optional<double> XftDpi(std::string_view resources);

} // namespace platform
