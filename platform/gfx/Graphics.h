#pragma once

#include "platform/base/Color.h"
#include "platform/base/Geometry.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/TextFormat.h"

#include <string_view>

typedef struct _cairo cairo_t;

namespace platform {

class Image;
class Surface;

// Draws on a surface in its logical coordinates (its pixels unless it has a scale).
// Drawing is finished when the Graphics is destroyed or Flush() is called; read
// pixels after that.
class Graphics {
public:
    explicit Graphics(Surface& target);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // Anti-aliased lines and outlines; off by default, so 1-pixel lines stay crisp.
    void SetSmoothing(bool on);
    // Moves (0, 0) to origin in surface pixels; later clips and drawing use it.
    void SetOrigin(Point origin);
    // Limits drawing to clip (in current coordinates) until ResetClip.
    void SetClip(Rect clip);
    void ResetClip();

    void FillRect(Rect rect, Argb color);
    // 1-pixel outline on the edges of rect, both ends included: a rect of width w
    // and height h covers w + 1 by h + 1 pixels.
    void DrawRect(Rect rect, Argb color);
    // 1-pixel line, both end points included.
    void DrawLine(Point from, Point to, Argb color);
    // Vertical gradient: the top row gets top, the bottom row bottom.
    void FillGradient(Rect rect, Argb top, Argb bottom);

    // source (image pixels) lands in dest (surface pixels), scaled when the sizes
    // differ, alpha blended over what is there.
    void DrawImage(const Image& image, Rect source, Rect dest);
    // The whole image at its natural size.
    void DrawImage(const Image& image, Point dest);

    void DrawText(std::string_view text, const Font& font, const RectF& box, Argb color, const TextFormat& format = {});
    void DrawText(std::u16string_view text, const Font& font, const RectF& box, Argb color,
                  const TextFormat& format = {});

    void Flush();

private:
    cairo_t* cr_;
    double scale_;
};

} // namespace platform
