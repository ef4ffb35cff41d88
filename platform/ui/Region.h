#pragma once

#include "platform/base/Geometry.h"

#include <cstdint>
#include <vector>

namespace platform {

// The shape of a top-level window: a 1-bit mask over its client area. Built from
// rectangles or pixel by pixel; handed to the window system as row runs.
class Region {
public:
    Region() = default;
    // A size x size mask, every pixel inside (or outside).
    explicit Region(Size size, bool inside = true);
    static Region FromRects(Size size, const std::vector<Rect>& rects);

    Size GetSize() const { return size_; }
    bool Contains(Point p) const;
    // Rectangles are clipped to the mask.
    void Set(const Rect& rect, bool inside);
    void Toggle(const Rect& rect);
    void SetPixel(Point p, bool inside) { Set(Rect::FromXYWH(p.x, p.y, 1, 1), inside); }

    // Disjoint rectangles covering exactly the inside pixels: one per run of a row,
    // runs repeated on following rows merged into one taller rectangle. Ordered by top
    // edge, then left edge (not banded: rectangles with one top may differ in height).
    std::vector<Rect> ToRects() const;

    friend bool operator==(const Region&, const Region&) = default;

private:
    Size size_;
    std::vector<uint8_t> bits_; // one byte per pixel keeps it simple; windows are small
};

} // namespace platform
