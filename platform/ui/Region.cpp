/*
 * Stores the mask as one byte per pixel, row after row. Set and Toggle change the pixels of a
 * rectangle clipped to the mask. ToRects scans the rows and stretches a rectangle downward while
 * the same run repeats on the next row.
 */
#include "platform/ui/Region.h"

#include <algorithm>

namespace platform {

// Negative sizes become 0, which gives an empty mask. The product is taken in size_t so that it
// cannot overflow int32_t.
Region::Region(Size size, bool inside)
    : size_{std::max(size.width, 0), std::max(size.height, 0)},
      bits_(size_t(size_.width) * size_t(size_.height), inside ? 1 : 0) {}

Region Region::FromRects(Size size, const std::vector<Rect>& rects) {
    Region region(size, false);
    for (const Rect& r : rects) {
        region.Set(r, true);
    }
    return region;
}

// Points outside the mask are outside the region; they are never used as an index.
bool Region::Contains(Point p) const {
    return p.x >= 0 && p.y >= 0 && p.x < size_.width && p.y < size_.height &&
           bits_[size_t(p.y) * size_t(size_.width) + size_t(p.x)] != 0;
}

namespace {

template <class Op>
void ForEachPixel(Size size, const Rect& rect, Op op) {
    // The rectangle is clipped to the mask: {-2,0,3,1} on a width of 2 covers x 0 and 1. An empty
    // or inverted rectangle visits nothing.
    const int32_t left = std::max(rect.left, 0), right = std::min(rect.right, size.width);
    const int32_t top = std::max(rect.top, 0), bottom = std::min(rect.bottom, size.height);
    for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = left; x < right; ++x) {
            op(size_t(y) * size_t(size.width) + size_t(x));
        }
    }
}

} // namespace

void Region::Set(const Rect& rect, bool inside) {
    ForEachPixel(size_, rect, [&](size_t i) { bits_[i] = inside ? 1 : 0; });
}

void Region::Toggle(const Rect& rect) {
    // Flipping is its own inverse, so toggling the same rectangle twice restores the mask.
    ForEachPixel(size_, rect, [&](size_t i) { bits_[i] ^= 1; });
}

std::vector<Rect> Region::ToRects() const {
    std::vector<Rect> rects;
    std::vector<size_t> open; // rectangles that reached the previous row
    for (int32_t y = 0; y < size_.height; ++y) {
        std::vector<size_t> reached;
        const uint8_t* row = &bits_[size_t(y) * size_t(size_.width)];
        for (int32_t x = 0; x < size_.width;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            const int32_t start = x;
            while (x < size_.width && row[x]) {
                ++x;
            }
            // A run extends a rectangle only when its left and right match exactly and that
            // rectangle reached the row above. Rows 0110, 0110, 0111 give {1,0,3,2} and then
            // {1,2,4,3}.
            auto same = std::find_if(open.begin(), open.end(),
                                     [&](size_t i) { return rects[i].left == start && rects[i].right == x; });
            if (same != open.end()) {
                rects[*same].bottom = y + 1;
                reached.push_back(*same);
            } else {
                rects.push_back({start, y, x, y + 1});
                reached.push_back(rects.size() - 1);
            }
        }
        // Rectangles not continued on this row are closed, so the same run after a gap row starts
        // a new rectangle.
        open = std::move(reached);
    }
    return rects;
}

} // namespace platform
