/*
 * Decodes an uncompressed Windows bitmap. DecodeBmp reads the little-endian header fields with
 * Read and rejects anything out of range. It checks that the palette and every padded row lie
 * inside the file, then writes opaque 0xAARRGGBB pixels straight into the Cairo image surface of
 * target, between a flush and a mark_dirty.
 */
#include "platform/gfx/BmpDecoder.h"

#include <cairo.h>
#include <cstddef>

namespace platform::gfx_internal {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kRgbCompression = 0;
// Far beyond any skin picture; keeps the size arithmetic well inside 64 bits.
constexpr int64_t kMaxSide = 1 << 15;

// Little-endian, count bytes from at: the bytes 0x36 0x04 give 0x0436.
uint32_t Read(std::span<const uint8_t> bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | bytes[at + size_t(i)];
    }
    return value;
}

} // namespace

bool DecodeBmp(std::span<const uint8_t> file, Surface& target) {
    // Emptied first, so every false return leaves target empty.
    target.Resize({0, 0});
    if (file.size() < kFileHeaderSize + 40 || file[0] != 'B' || file[1] != 'M') {
        return false;
    }
    const size_t pixelOffset = Read(file, 10, 4);
    const size_t infoSize = Read(file, 14, 4);
    const int64_t width = int32_t(Read(file, 18, 4));
    const int64_t signedHeight = int32_t(Read(file, 22, 4));
    const uint32_t planes = Read(file, 26, 2), bits = Read(file, 28, 2);
    const uint32_t compression = Read(file, 30, 4);
    const bool topDown = signedHeight < 0;
    const int64_t height = topDown ? -signedHeight : signedHeight;
    if (infoSize < 40 || planes != 1 || compression != kRgbCompression || width <= 0 || height <= 0 ||
        width > kMaxSide || height > kMaxSide || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)) {
        return false;
    }
    // A palette of 2^bits entries (or the header's count) follows the info header.
    const size_t paletteAt = kFileHeaderSize + infoSize;
    size_t paletteSize = 0;
    if (bits <= 8) {
        const uint32_t used = Read(file, 46, 4);
        // A count of 0, or one beyond 2^bits, means the full palette: 8 bits with 300 used gives
        // 256.
        paletteSize = used == 0 || used > (1u << bits) ? (1u << bits) : used;
    }
    // Rows are padded to 4 bytes. At 24 bits, a width of 3 is 72 bits, (72 + 31) / 32 = 3 words,
    // which is 12 bytes.
    const size_t rowBytes = (size_t(width) * bits + 31) / 32 * 4;
    // pixelOffset is checked before the subtraction so the unsigned difference cannot wrap.
    // kMaxSide keeps rowBytes times height within size_t.
    if (paletteAt + paletteSize * 4 > file.size() || pixelOffset > file.size() ||
        file.size() - pixelOffset < rowBytes * size_t(height)) {
        return false;
    }
    target.Resize({int32_t(width), int32_t(height)});
    cairo_surface_t* surface = target.Native();
    cairo_surface_flush(surface);
    uint8_t* rows = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int64_t y = 0; y < height; ++y) {
        // Bottom-up files store the last row first.
        const uint8_t* in = file.data() + pixelOffset + rowBytes * size_t(topDown ? y : height - 1 - y);
        auto* out = reinterpret_cast<uint32_t*>(rows + std::ptrdiff_t(y) * stride);
        if (bits >= 24) {
            const size_t step = bits / 8;
            for (int64_t x = 0; x < width; ++x, in += step) {
                // Stored as blue, green, red. A 32-bit pixel's fourth byte is skipped.
                out[x] = 0xFF000000u | uint32_t(in[2]) << 16 | uint32_t(in[1]) << 8 | in[0];
            }
            continue;
        }
        for (int64_t x = 0; x < width; ++x) {
            const size_t bit = size_t(x) * bits;
            // Indices are packed high bits first. At 4 bits, x = 1 starts at bit 4, shifts by 0
            // and takes the low nibble.
            const uint32_t index = (in[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
            // An index past a short palette is black, as Windows draws it.
            out[x] = 0xFF000000u | (index < paletteSize ? Read(file, paletteAt + index * 4, 3) : 0);
        }
    }
    cairo_surface_mark_dirty(surface);
    return true;
}

} // namespace platform::gfx_internal
