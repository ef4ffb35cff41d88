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
    // Our configuration alone: the system's (dozens of files under /etc/fonts) costs a
    // large part of the start-up and answers questions we never ask. Ours names the font
    // folders and caches, the rendering rules the system applies to our two families, and
    // the family map. Its rules test only the requested (first) family, so a fallback
    // list that names Arial is not turned into DejaVu Sans.
    FcConfig* config = FcConfigCreate();
    if (config) {
        const std::string xml = gfx_internal::FontConfigXml();
        system.configLoaded =
            FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()), FcTrue) &&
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
    std::string xml =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
        "<fontconfig>\n"
        "  <dir>/usr/share/fonts</dir>\n"
        "  <dir>/usr/local/share/fonts</dir>\n"
        "  <dir prefix=\"xdg\">fonts</dir>\n"
        "  <cachedir>/var/cache/fontconfig</cachedir>\n"
        "  <cachedir prefix=\"xdg\">fontconfig</cachedir>\n"
        // What the desktop's defaults do to our families: grey antialiasing,
        // slight hinting, no hinting for the CJK family nor for DejaVu below 7.5 px.
        "  <match target=\"pattern\">\n"
        "    <edit name=\"antialias\" mode=\"append\"><bool>true</bool></edit>\n"
        "    <edit name=\"hintstyle\" mode=\"append\"><const>hintslight</const></edit>\n"
        "    <edit name=\"lcdfilter\" mode=\"append\"><const>lcddefault</const></edit>\n"
        "  </match>\n";
    xml += "  <match target=\"font\">\n    <test name=\"family\"><string>";
    xml += kCjkFamily;
    xml +=
        "</string></test>\n"
        "    <edit name=\"hinting\" mode=\"assign\"><bool>false</bool></edit>\n  </match>\n"
        "  <match target=\"font\">\n    <test name=\"family\"><string>";
    xml += kLatinFamily;
    xml +=
        "</string></test>\n    <test name=\"pixelsize\" compare=\"less\"><double>7.5</double></test>\n"
        "    <edit name=\"hinting\"><bool>false</bool></edit>\n  </match>\n";
    for (const auto& [from, to] : kFamilyMap) {
        xml += "  <match target=\"pattern\">\n    <test name=\"family\" qual=\"first\"><string>";
        xml += from;
        xml +=
            "</string></test>\n"
            "    <edit name=\"family\" mode=\"prepend_first\" binding=\"strong\"><string>";
        xml += to;
        xml += "</string></edit>\n  </match>\n";
    }
    // Characters our family lacks come from the other one, as the system's sans-serif
    // list would give them.
    xml += "  <match target=\"pattern\">\n    <edit name=\"family\" mode=\"append_last\"><string>";
    xml += kLatinFamily;
    xml += "</string><string>";
    xml += kCjkFamily;
    xml += "</string></edit>\n  </match>\n</fontconfig>\n";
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
