#pragma once

namespace platform {

// A text layout box. A width or height of 0 leaves that direction unbounded: a
// zero width never wraps, so a box of 0 x 0 lays text out from a point.
struct RectF {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    friend bool operator==(const RectF&, const RectF&) = default;
};

enum class TextAlign { Near, Center, Far };

// Default: left and top aligned, wrapped at word boundaries inside a bounded width,
// clipped to a bounded box.
struct TextFormat {
    TextAlign align = TextAlign::Near;     // horizontal
    TextAlign lineAlign = TextAlign::Near; // vertical
    // Lines that do not fit the box end in "..." instead of being cut.
    bool ellipsis = false;
    friend bool operator==(const TextFormat&, const TextFormat&) = default;
};

} // namespace platform
