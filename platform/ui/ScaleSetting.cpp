/*
 * Picks the drawing scale. It reads the two factor strings in order, then falls back to a DPI
 * taken from the X resource text. Each value must parse as a whole positive finite number, and the
 * result is clamped to 1–4.
 */
#include "platform/ui/ScaleSetting.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace platform {

namespace {

constexpr double kMaxScale = 4;
constexpr double kBaseDpi = 96;

// A whole text that is a positive number, or nothing.
std::optional<double> Number(std::string_view text) {
    // Spaces and tabs are trimmed from both ends, and a trailing \r from CRLF text is trimmed too.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Rejects empty text, partial parses such as "2x", infinities and NaN, and values that are
    // zero or below.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value <= 0) {
        return std::nullopt;
    }
    return value;
}

// For example, 0.5 becomes 1 and 6 becomes 4.
double Clamp(double scale) { return std::clamp(scale, 1.0, kMaxScale); }

} // namespace

double ChooseScale(const ScaleSources& sources) {
    // A factor that is set but unusable falls through to the next source instead of deciding.
    for (const char* factor : {sources.nimbrelScale, sources.gdkScale}) {
        if (factor) {
            if (const auto value = Number(factor)) {
                return Clamp(*value);
            }
        }
    }
    if (sources.xftDpi && *sources.xftDpi > 0) {
        // Quarters: 144 dpi gives 6/4, so 1.5; 120 gives 1.25; 97 gives 4.04, which rounds to 4/4,
        // so 1.
        return Clamp(std::round(*sources.xftDpi / kBaseDpi * 4) / 4);
    }
    return 1;
}

std::optional<double> XftDpi(std::string_view resources) {
    constexpr std::string_view kName = "Xft.dpi:";
    // The first line that starts with the name decides, even when its value is unusable.
    while (!resources.empty()) {
        // With no newline left, find returns npos, and min caps the line at the rest of the text.
        const size_t end = std::min(resources.find('\n'), resources.size());
        const std::string_view line = resources.substr(0, end);
        if (line.substr(0, kName.size()) == kName) {
            return Number(line.substr(kName.size()));
        }
        // The +1 skips the newline, and min keeps the last line from going past the end.
        resources.remove_prefix(std::min(end + 1, resources.size()));
    }
    return std::nullopt;
}

} // namespace platform
