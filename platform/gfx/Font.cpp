#include "platform/gfx/Font.h"

#include "platform/gfx/FontSetup.h"

#include <fontconfig/fontconfig.h>
#include <map>
#include <optional>
#include <utility>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>

namespace platform {

struct Font::Data {
    std::string family;
    double emSize = 0;
    PangoFontDescription* description = nullptr;
    bool usable = false;
    std::string resolvedFamily;
    // Measured on first use: most fonts of a layout never lay out more than one line.
    mutable std::optional<double> lineHeight;

    ~Data() { pango_font_description_free(description); }
};

namespace {

struct Resolution {
    bool usable = false;
    std::string family;
};

// fontconfig never says "no such family": it falls back to the closest font. So a
// family counts only when the primary font Pango picks carries the family's own name
// (or the name our configuration maps it to) among its family names.
Resolution Resolve(const std::string& family, const PangoFontDescription* description) {
    Resolution result;
    PangoContext* context = gfx_internal::TextContext();
    PangoFont* font = pango_font_map_load_font(pango_context_get_font_map(context), context, description);
    if (!font) {
        return result;
    }
    if (PANGO_IS_FC_FONT(font)) {
        const std::string wanted(gfx_internal::MappedFamily(family));
        FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
        FcChar8* name = nullptr;
        for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
            if (i == 0) {
                result.family = reinterpret_cast<const char*>(name);
            }
            if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(wanted.c_str())) == 0) {
                result.usable = true;
            }
        }
    }
    g_object_unref(font);
    if (!result.usable) {
        result.family.clear();
    }
    return result;
}

// Resolution depends on the family only, and the layouts use a handful of them.
const Resolution& ResolveCached(const std::string& family, const PangoFontDescription* description) {
    static std::map<std::string, Resolution, std::less<>> cache;
    auto found = cache.find(family);
    if (found == cache.end()) {
        found = cache.emplace(family, Resolve(family, description)).first;
    }
    return found->second;
}

// The line height of a usable family at one size: the primary font's ascent, descent
// and line gap, which is the height the context's metrics take from that font too.
// Those also lay out a sample text over the whole fallback list for average widths,
// which nothing here needs and which costs more than the rest of a start's text.
double MeasureLineHeight(const std::string& family, double emSize, const PangoFontDescription* description) {
    static std::map<std::pair<std::string, double>, double, std::less<>> cache;
    const auto key = std::make_pair(family, emSize);
    if (const auto found = cache.find(key); found != cache.end()) {
        return found->second;
    }
    PangoContext* context = gfx_internal::TextContext();
    PangoFont* font = pango_font_map_load_font(pango_context_get_font_map(context), context, description);
    if (!font) {
        return 0;
    }
    // Harfbuzz gives the extents in Pango units, descender negative.
    hb_font_extents_t extents{};
    hb_font_get_h_extents(pango_font_get_hb_font(font), &extents);
    g_object_unref(font);
    const hb_position_t height = extents.ascender - extents.descender + extents.line_gap;
    const double line = static_cast<double>(height > 0 ? height : extents.ascender - extents.descender) / PANGO_SCALE;
    cache.emplace(key, line);
    return line;
}

} // namespace

Font::Font(std::string_view family, double emPixels) {
    auto data = std::make_shared<Data>();
    data->family = family;
    data->emSize = emPixels;
    data->description = pango_font_description_new();
    pango_font_description_set_family(data->description, data->family.c_str());
    pango_font_description_set_style(data->description, PANGO_STYLE_NORMAL);
    pango_font_description_set_weight(data->description, PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(data->description, emPixels * PANGO_SCALE);
    if (!data->family.empty() && emPixels > 0) {
        const Resolution& resolution = ResolveCached(data->family, data->description);
        data->usable = resolution.usable;
        data->resolvedFamily = resolution.family;
    }
    data_ = std::move(data);
}

const std::string& Font::Family() const { return data_->family; }
double Font::EmSize() const { return data_->emSize; }
bool Font::IsUsable() const { return data_->usable; }
const std::string& Font::ResolvedFamily() const { return data_->resolvedFamily; }
double Font::LineHeight() const {
    if (!data_->lineHeight) {
        data_->lineHeight = data_->usable ? MeasureLineHeight(data_->family, data_->emSize, data_->description) : 0;
    }
    return *data_->lineHeight;
}
const PangoFontDescription* Font::Native() const { return data_->description; }

} // namespace platform
