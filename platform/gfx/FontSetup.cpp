#include "platform/gfx/FontSetup.h"

#include "platform/gfx/InitGraphics.h"

#include <array>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <utility>

namespace platform {

namespace {

// The layouts name families of another desktop; these stand in for them on every
// machine that ran the setup script (fonts-wqy-microhei, fonts-dejavu-core).
constexpr std::string_view kCjkFamily = "WenQuanYi Micro Hei";
constexpr std::string_view kLatinFamily = "DejaVu Sans";
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kFamilyMap{{
    {"宋体", kCjkFamily},
    {"SimSun", kCjkFamily},
    {"NSimSun", kCjkFamily},
    {"MS Shell Dlg", kLatinFamily},
    {"Arial", kLatinFamily},
}};

struct TextSystem {
    bool configLoaded = false;
    PangoContext* context = nullptr;
};

TextSystem StartTextSystem() {
    TextSystem system;
    // The default configuration first, then our map on top; prepend_first puts our
    // family ahead of the system's own aliases (Arial otherwise goes to metric clones).
    // Our rules test only the requested (first) family: the system's fallback lists
    // name Arial too, and must not turn every request into DejaVu Sans.
    FcConfig* config = FcInitLoadConfig();
    if (config) {
        const std::string xml = gfx_internal::FontConfigXml();
        system.configLoaded = FcConfigParseAndLoadFromMemory(
                                  config, reinterpret_cast<const FcChar8*>(xml.c_str()), FcTrue) &&
                              FcConfigBuildFonts(config) && FcConfigSetCurrent(config);
        if (!system.configLoaded) {
            FcConfigDestroy(config);
            config = nullptr;
        }
    }
    PangoFontMap* fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (config && PANGO_IS_FC_FONT_MAP(fontMap)) {
        // Tie the font map to our configuration explicitly, whatever is current later.
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap), config);
    }
    if (config) {
        FcConfigDestroy(config); // the font map and the current slot hold references
    }
    system.context = pango_font_map_create_context(fontMap);
    g_object_unref(fontMap); // the context keeps it
    // Unhinted metrics give the fractional boxes callers lay out with, identical on
    // every target surface.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(system.context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(system.context, FALSE);
    return system;
}

const TextSystem& GetTextSystem() {
    static const TextSystem system = StartTextSystem();
    return system;
}

} // namespace

bool InitGraphics() { return GetTextSystem().configLoaded; }

namespace gfx_internal {

std::string_view MappedFamily(std::string_view family) {
    for (const auto& [from, to] : kFamilyMap) {
        if (family == from) {
            return to;
        }
    }
    return family;
}

std::string FontConfigXml() {
    std::string xml = "<?xml version=\"1.0\"?>\n"
                      "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                      "<fontconfig>\n";
    for (const auto& [from, to] : kFamilyMap) {
        xml += "  <match target=\"pattern\">\n    <test name=\"family\" qual=\"first\"><string>";
        xml += from;
        xml += "</string></test>\n"
               "    <edit name=\"family\" mode=\"prepend_first\" binding=\"strong\"><string>";
        xml += to;
        xml += "</string></edit>\n  </match>\n";
    }
    xml += "</fontconfig>\n";
    return xml;
}

PangoContext* TextContext() { return GetTextSystem().context; }

} // namespace gfx_internal

} // namespace platform

#if defined(__SANITIZE_ADDRESS__)
#define NIMBREL_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NIMBREL_LEAK_CHECKED 1
#endif
#endif

#ifdef NIMBREL_LEAK_CHECKED
// fontconfig keeps its configuration and font sets alive for the whole process and
// links parts of them by encoded offsets that LeakSanitizer cannot follow; without this
// every program that lays out text reports them as leaks at exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
