/*
 * Checks the bitmap decoder on small files built in memory. Each case either decodes to the same 2
 * x 2 opaque picture or is refused, and a refusal must leave the target surface empty. The builder
 * writes the file and info headers, an optional palette and the rows exactly as given, so each
 * case controls bit depth, row order, compression and length.
 */
#include "platform/gfx/BmpDecoder.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace platform::gfx_internal {
namespace {

// A bitmap file with a 40-byte info header; rows as stored (bottom row first unless
// the height is negative), each already padded to four bytes.
std::vector<uint8_t> Bmp(int32_t width, int32_t height, uint16_t bits, const std::vector<uint32_t>& palette,
                         const std::vector<uint8_t>& rows, uint32_t compression = 0) {
    std::vector<uint8_t> file;
    auto put = [&file](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file.push_back(uint8_t(value >> (8 * i)));
    };
    // Pixels start after the 14-byte file header, the 40-byte info header and four bytes per
    // palette entry. With the four-colour palette that is 70.
    const uint32_t offset = 54 + uint32_t(palette.size()) * 4;
    file.push_back('B');
    file.push_back('M');
    put(offset + uint32_t(rows.size()), 4);
    put(0, 4);
    put(offset, 4);
    put(40, 4);
    put(uint32_t(width), 4);
    put(uint32_t(height), 4);
    put(1, 2);
    put(bits, 2);
    put(compression, 4);
    put(uint32_t(rows.size()), 4);
    put(2835, 4);
    put(2835, 4);
    // The colour count is the palette's length, so a short palette is also declared as short.
    put(uint32_t(palette.size()), 4);
    put(0, 4);
    for (uint32_t colour : palette)
        put(colour, 4); // 0x00RRGGBB is B, G, R, 0
    file.insert(file.end(), rows.begin(), rows.end());
    return file;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> file, size_t size) {
    // Shrinks or grows the file to the given size; used to cut a file off inside its palette.
    file.resize(size);
    return file;
}

struct DecodeCase {
    const char* name;
    std::vector<uint8_t> file;
    std::vector<Argb> topRowThenBottomRow; // empty: the file is refused
};

void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class BmpDecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(BmpDecodeTest, DecodesOpaquePixelsOrRefuses) {
    const DecodeCase& c = GetParam();
    // Starts at 3 x 3, so a refused file shows the decoder cleared the surface and a decoded one
    // shows it was resized to 2 x 2.
    Surface surface(3, 3);
    const bool ok = DecodeBmp(c.file, surface);
    EXPECT_EQ(ok, !c.topRowThenBottomRow.empty());
    if (!ok) {
        EXPECT_TRUE(surface.IsEmpty());
        return;
    }
    ASSERT_EQ(surface.GetSize(), (Size{2, 2}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(surface.Pixel(i % 2, i / 2), c.topRowThenBottomRow[size_t(i)]) << "pixel " << i;
}

// Index 1 is red, 2 is green and 3 is blue, written as 0x00RRGGBB.
const std::vector<uint32_t> kPalette{0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
const std::vector<Argb> kExpected{0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF000000}; // top: blue green; bottom: red black

// In the 8-bit case the first stored row, {1, 0}, is the bottom one (red then black), and {3, 2}
// is the top (blue then green). In the 1-bit case the palette holds one entry, blue. The bottom
// byte 0x40 gives indices 0 then 1, which is blue then black, since index 1 is past the palette.
// The top byte 0x80 gives 1 then 0. "Rows cut short" supplies 15 of the 16 bytes that two padded
// rows need, and "palette past the end" stops six bytes into the palette.
INSTANTIATE_TEST_SUITE_P(
    Files, BmpDecodeTest,
    testing::Values(DecodeCase{"24 bits bottom-up",
                               Bmp(2, 2, 24, {}, {0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0}), kExpected},
                    DecodeCase{"32 bits top-down, fourth byte ignored",
                               Bmp(2, -2, 32, {}, {255, 0, 0, 7, 0, 255, 0, 7, 0, 0, 255, 7, 0, 0, 0, 7}), kExpected},
                    DecodeCase{"8 bits with palette", Bmp(2, 2, 8, kPalette, {1, 0, 0, 0, 3, 2, 0, 0}), kExpected},
                    DecodeCase{"4 bits with palette", Bmp(2, 2, 4, kPalette, {0x10, 0, 0, 0, 0x32, 0, 0, 0}),
                               kExpected},
                    DecodeCase{"1 bit, index past a short palette is black",
                               Bmp(2, 2, 1, {0x0000FF}, {0x40, 0, 0, 0, 0x80, 0, 0, 0}),
                               {0xFF000000, 0xFF0000FF, 0xFF0000FF, 0xFF000000}},
                    DecodeCase{"run-length compressed", Bmp(2, 2, 8, kPalette, {1, 0, 0, 0, 3, 2, 0, 0}, 1), {}},
                    DecodeCase{"16 bits", Bmp(2, 2, 16, {}, std::vector<uint8_t>(8)), {}},
                    DecodeCase{"rows cut short", Bmp(2, 2, 24, {}, std::vector<uint8_t>(15)), {}},
                    DecodeCase{"huge size claimed", Bmp(1 << 20, 1 << 20, 24, {}, std::vector<uint8_t>(16)), {}},
                    DecodeCase{"zero width", Bmp(0, 2, 24, {}, std::vector<uint8_t>(16)), {}},
                    DecodeCase{"palette past the end", Cut(Bmp(2, 2, 8, kPalette, {}), 60), {}},
                    DecodeCase{"not a bitmap", std::vector<uint8_t>(64, 'x'), {}}));

} // namespace
} // namespace platform::gfx_internal
