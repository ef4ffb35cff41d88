// The floor of the libraries Nimbrel must use: the least an Xlib + Cairo + Pango
// program does to show a window of Nimbrel's size with a line of its text in its
// font (connect, map, on Expose fill and draw the line straight onto the window).
// Fontconfig reads only the configuration given, as Nimbrel reads only its own: the
// default start (FcInit) would also read every file of the system's configuration.
// reference_clients.sh builds it with the system compiler; it is not part of the CMake tree.
//
//   floor_x_client TITLE FONTS_CONF

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

int main(int argc, char** argv) {
    if (argc < 3)
        return 1;
    FcConfig* config = FcConfigCreate();
    if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(argv[2]), FcTrue) ||
        !FcConfigBuildFonts(config) || !FcConfigSetCurrent(config))
        return 1;
    PangoFontMap* fonts = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fonts), config);
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return 1;
    const int screen = DefaultScreen(d);
    const int width = 328, height = 245;
    const Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, width, height, 0, 0, 0);
    XStoreName(d, w, argv[1]);
    XSelectInput(d, w, ExposureMask);
    XMapWindow(d, w);
    cairo_surface_t* surface = cairo_xlib_surface_create(d, w, DefaultVisual(d, screen), width, height);
    cairo_t* cr = cairo_create(surface);
    PangoContext* context = pango_font_map_create_context(fonts);
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* font = pango_font_description_from_string("WenQuanYi Micro Hei 12px");
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, "Searching for devices, please wait…", -1);
    for (XEvent e;;) {
        XNextEvent(d, &e);
        if (e.type == Expose && e.xexpose.count == 0) {
            cairo_set_source_rgb(cr, 0x3a / 255.0, 0x6e / 255.0, 0xa5 / 255.0);
            cairo_paint(cr);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_move_to(cr, 15, 200);
            pango_cairo_show_layout(cr, layout);
            cairo_surface_flush(surface);
            XFlush(d);
        }
    }
}
