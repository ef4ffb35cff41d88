#include "platform/gfx/Graphics.h"

#include "platform/gfx/CairoColor.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Surface.h"
#include "platform/gfx/TextLayout.h"
#include "platform/gfx/Utf16.h"

#include <algorithm>
#include <cairo.h>
#include <pango/pangocairo.h>

namespace platform {

Graphics::Graphics(Surface& target) : cr_(cairo_create(target.Native())), scale_(target.Scale()) {
    if (scale_ != 1) {
        cairo_scale(cr_, scale_, scale_);
    }
    // An empty surface gives Cairo's inert error context: every call is a no-op.
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr_, 1.0);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
}

Graphics::~Graphics() {
    Flush();
    cairo_destroy(cr_);
}

void Graphics::Flush() { cairo_surface_flush(cairo_get_target(cr_)); }

void Graphics::SetSmoothing(bool on) { cairo_set_antialias(cr_, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE); }

void Graphics::SetOrigin(Point origin) {
    cairo_identity_matrix(cr_);
    if (scale_ != 1) {
        cairo_scale(cr_, scale_, scale_);
    }
    cairo_translate(cr_, origin.x, origin.y);
}

void Graphics::SetClip(Rect clip) {
    cairo_reset_clip(cr_);
    cairo_rectangle(cr_, clip.left, clip.top, std::max(clip.Width(), 0), std::max(clip.Height(), 0));
    cairo_clip(cr_);
}

void Graphics::ResetClip() { cairo_reset_clip(cr_); }

void Graphics::FillRect(Rect rect, Argb color) {
    if (rect.IsEmpty()) {
        return;
    }
    SetSourceColor(cr_, color);
    cairo_rectangle(cr_, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_fill(cr_);
}

void Graphics::DrawRect(Rect rect, Argb color) {
    if (rect.Width() < 0 || rect.Height() < 0) {
        return;
    }
    // Through the pixel centres, so a 1-pixel pen covers whole pixels on both edges.
    SetSourceColor(cr_, color);
    cairo_rectangle(cr_, rect.left + 0.5, rect.top + 0.5, rect.Width(), rect.Height());
    cairo_stroke(cr_);
}

void Graphics::DrawLine(Point from, Point to, Argb color) {
    // Square caps extend the pen half a pixel past each end point: both are covered.
    SetSourceColor(cr_, color);
    cairo_move_to(cr_, from.x + 0.5, from.y + 0.5);
    cairo_line_to(cr_, to.x + 0.5, to.y + 0.5);
    cairo_stroke(cr_);
}

void Graphics::FillGradient(Rect rect, Argb top, Argb bottom) {
    if (rect.IsEmpty()) {
        return;
    }
    // From the centre of the top row to the centre of the bottom row, so both end rows
    // get their colour exactly.
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, rect.top + 0.5, 0, rect.bottom - 0.5);
    AddColorStop(gradient, 0, top);
    AddColorStop(gradient, 1, bottom);
    cairo_pattern_set_extend(gradient, CAIRO_EXTEND_PAD);
    cairo_set_source(cr_, gradient);
    cairo_rectangle(cr_, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_fill(cr_);
    cairo_pattern_destroy(gradient);
}

void Graphics::DrawImage(const Image& image, Rect source, Rect dest) {
    const Rect bounds{0, 0, image.Width(), image.Height()};
    if (image.IsEmpty() || source.IsEmpty() || dest.IsEmpty() || source.left < 0 || source.top < 0 ||
        source.right > bounds.right || source.bottom > bounds.bottom) {
        return;
    }
    const Surface* pixels = &image.Pixels();
    // Drawn at a scale, the picture made at twice the size gives crisp edges.
    if (scale_ > 1 && image.DoubleSize()) {
        pixels = image.DoubleSize();
        source = {source.left * 2, source.top * 2, source.right * 2, source.bottom * 2};
    }
    cairo_save(cr_);
    cairo_translate(cr_, dest.left, dest.top);
    if (source.Width() == dest.Width() && source.Height() == dest.Height()) {
        cairo_set_source_surface(cr_, pixels->Native(), -source.left, -source.top);
    } else {
        // Sample only inside the source rectangle: a neighbouring state slice of the
        // same image must not bleed in at the edges when scaling.
        cairo_surface_t* part = cairo_surface_create_for_rectangle(pixels->Native(), source.left, source.top,
                                                                   source.Width(), source.Height());
        cairo_scale(cr_, static_cast<double>(dest.Width()) / source.Width(),
                    static_cast<double>(dest.Height()) / source.Height());
        cairo_set_source_surface(cr_, part, 0, 0);
        cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
        cairo_surface_destroy(part);
    }
    cairo_rectangle(cr_, 0, 0, source.Width(), source.Height());
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void Graphics::DrawImage(const Image& image, Point dest) {
    DrawImage(image, {0, 0, image.Width(), image.Height()},
              Rect::FromXYWH(dest.x, dest.y, image.Width(), image.Height()));
}

void Graphics::DrawText(std::string_view text, const Font& font, const RectF& box, Argb color,
                        const TextFormat& format) {
    const gfx_internal::PlacedLayout* placed = gfx_internal::LayOut(text, font, box, format);
    if (!placed) {
        return;
    }
    cairo_save(cr_);
    if (box.width > 0 && box.height > 0) {
        cairo_rectangle(cr_, box.x, box.y, box.width, box.height);
        cairo_clip(cr_);
    }
    SetSourceColor(cr_, color);
    cairo_move_to(cr_, box.x + placed->originX, box.y + placed->originY);
    pango_cairo_show_layout(cr_, placed->layout);
    cairo_restore(cr_);
}

void Graphics::DrawText(std::u16string_view text, const Font& font, const RectF& box, Argb color,
                        const TextFormat& format) {
    DrawText(gfx_internal::ToUtf8(text), font, box, color, format);
}

} // namespace platform
