#pragma once

#include <memory>
#include <string>
#include <string_view>

typedef struct _PangoFontDescription PangoFontDescription;

namespace platform {

// A regular font from a family name and an em size in pixels. Copies share one
// immutable description. A family that is neither installed nor mapped by our
// font configuration gives an unusable font: text drawn with it does not appear
// and measures as empty. Made and used on the UI thread.
class Font {
public:
    Font(std::string_view family, double emPixels);

    const std::string& Family() const;
    double EmSize() const;
    bool IsUsable() const;
    // The family fontconfig really chose (empty when unusable).
    const std::string& ResolvedFamily() const;
    // Distance between baselines of two lines, in pixels; 0 when unusable.
    double LineHeight() const;

    const PangoFontDescription* Native() const;

private:
    struct Data;
    std::shared_ptr<const Data> data_;
};

} // namespace platform
