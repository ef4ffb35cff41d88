#include "platform/gfx/Image.h"

#include "platform/gfx/BmpDecoder.h"

#include <cairo.h>
#include <fstream>
#include <iterator>
#include <vector>

namespace platform {

namespace {

// The two formats the skins use, decoded in-process: PNG by Cairo's own reader (the
// PNG library Cairo already carries), bitmaps by our decoder. No loader modules, no
// content sniffing at start-up.
bool LoadPng(const std::string& path, Surface& target, bool& hasAlpha) {
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    const bool ok = cairo_surface_status(png) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        hasAlpha = cairo_image_surface_get_format(png) != CAIRO_FORMAT_RGB24;
        target.Resize({cairo_image_surface_get_width(png), cairo_image_surface_get_height(png)});
        // Painting with SOURCE copies ARGB32 exactly and makes any other format opaque ARGB32.
        cairo_t* cr = cairo_create(target.Native());
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, png, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(target.Native());
    }
    cairo_surface_destroy(png);
    return ok;
}

} // namespace

Image Image::Load(const std::string& path) {
    Image image;
    std::ifstream in(path, std::ios::binary);
    char magic[2] = {};
    if (!in.read(magic, 2)) {
        return image;
    }
    if (magic[0] == 'B' && magic[1] == 'M') {
        in.seekg(0);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        gfx_internal::DecodeBmp(bytes, image.pixels_);
    } else if (!LoadPng(path, image.pixels_, image.hasAlpha_)) {
        image.pixels_.Resize({0, 0});
    }
    return image;
}

} // namespace platform
