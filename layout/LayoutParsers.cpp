/*
 * Turns layout attribute texts into numbers, colours, rectangles and offsets. Each parser splits
 * at commas and reads every piece with ParseNumber, which saturates at the 32-bit limits. Fields
 * whose pieces are missing are left as they were.
 */
#include "layout/LayoutParsers.h"

#include <limits>
#include <optional>

namespace {

constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax = std::numeric_limits<int32_t>::max();

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Clamps a 64-bit value into int32 range, so 3000000000 becomes 2147483647.
int32_t Saturate(int64_t value) { return int32_t(value < kMin ? kMin : value > kMax ? kMax : value); }

// Splits "head,rest" at the first comma; none when there is no comma.
struct Split {
    std::string_view head;
    std::string_view rest;
};

// Only the first comma splits; the rest keeps any later commas for the next call.
std::optional<Split> SplitAtComma(std::string_view text) {
    size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    return Split{text.substr(0, comma), text.substr(comma + 1)};
}

} // namespace

int32_t ParseNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Accumulating past the limit stops early so that long digit runs cannot overflow.
    int64_t magnitude = 0;
    // Digits stop being added once magnitude passes 2147483648, and at most one more digit
    // follows, so the value stays far below the int64 limit. "-2147483648" gives exactly the int32
    // minimum, and "99999999999" saturates to the maximum.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (magnitude <= kMax + 1)
            magnitude = magnitude * 10 + (text[i] - '0');
    return Saturate(negative ? -magnitude : magnitude);
}

void ParseColor(std::string_view text, platform::ColorRef& color) {
    auto red = SplitAtComma(text);
    if (!red)
        return;
    auto green = SplitAtComma(red->rest);
    if (!green)
        return;
    // The cast keeps the low byte of the two's complement value, so "300" gives 44 and "-1" gives
    // 255.
    auto low8 = [](std::string_view t) { return platform::ColorRef(uint32_t(ParseNumber(t)) & 0xFF); };
    // "255,128,0" gives 0x000080FF: red in the low byte, blue in the third.
    color = low8(green->rest) << 16 | low8(green->head) << 8 | low8(red->head);
}

void ParseRect(std::string_view text, platform::Rect& rect) {
    auto left = SplitAtComma(text);
    if (!left)
        return;
    rect.left = ParseNumber(left->head);
    auto top = SplitAtComma(left->rest);
    if (!top)
        return;
    rect.top = ParseNumber(top->head);
    auto width = SplitAtComma(top->rest);
    if (!width)
        return;
    // Huge widths would overflow 32 bits: the edges saturate instead.
    rect.right = Saturate(int64_t(rect.left) + ParseNumber(width->head));
    // The fourth number is the rest after the third comma; ParseNumber stops at any further comma.
    // "10,20,30,40" gives left 10, top 20, right 40, bottom 60.
    rect.bottom = Saturate(int64_t(rect.top) + ParseNumber(width->rest));
}

void ParseOffset(std::string_view text, platform::Point& point) {
    auto x = SplitAtComma(text);
    if (!x)
        return;
    // "5,6,7" gives {5,6}, because the second number stops at the next comma.
    point = {ParseNumber(x->head), ParseNumber(x->rest)};
}
