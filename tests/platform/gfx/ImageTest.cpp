/*
 * Checks how images are loaded from files and drawn. Unreadable files give empty images, bitmaps
 * load opaque, and PNG files keep alpha and blend. Loads of an unchanged file share pixels, and a
 * double-size picture beside the file is used at image scale 2. Registered known pictures replace
 * decoding, and source rectangles are scaled or copied into destinations. The fixture writes its
 * files into the test temporary folder under names that include the process id, and removes them
 * all in TearDown.
 */
#include "platform/gfx/Image.h"

#include "platform/gfx/Graphics.h"
#include "tests/platform/gfx/PixelAsserts.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

using test::ColorNear;
using test::CountPainted;

class ImageTest : public testing::Test {
protected:
    void TearDown() override {
        // Removes every path handed out, including ones whose file was never written, since
        // removing a missing file is not an error.
        for (const std::string& path : paths_) {
            std::filesystem::remove(path);
        }
    }

    std::string TempPath(const std::string& name) {
        // The process id keeps runs that share the temporary folder from using each other's files.
        paths_.push_back(
            (std::filesystem::path(testing::TempDir()) / ("image-" + std::to_string(getpid()) + "-" + name)).string());
        return paths_.back();
    }

    // A 24-bit bottom-up BMP of rows given top first as 0xRRGGBB.
    std::string WriteBmp(const std::string& name, int width, const std::vector<std::vector<uint32_t>>& rows) {
        const int height = static_cast<int>(rows.size());
        // Rows are padded to four bytes, so width 3 gives 9 bytes of pixels in a row of 12.
        const int rowBytes = (width * 3 + 3) & ~3;
        const uint32_t pixelBytes = rowBytes * height;
        std::vector<uint8_t> file;
        auto put = [&file](uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i) {
                file.push_back(static_cast<uint8_t>(value >> (8 * i)));
            }
        };
        file.push_back('B');
        file.push_back('M');
        // File size is the 54 bytes of headers plus the pixel rows, and the pixel offset points
        // right after the headers.
        put(54 + pixelBytes, 4);
        put(0, 4);
        put(54, 4);
        put(40, 4);
        put(width, 4);
        put(height, 4);
        put(1, 2);
        put(24, 2);
        put(0, 4);
        put(pixelBytes, 4);
        put(2835, 4);
        put(2835, 4);
        put(0, 4);
        put(0, 4);
        // Bottom-up order: the last row given is written first.
        for (int y = height - 1; y >= 0; --y) {
            for (int x = 0; x < width; ++x) {
                put(rows[y][x], 3); // little-endian 0xRRGGBB is B, G, R
            }
            for (int pad = width * 3; pad < rowBytes; ++pad) {
                file.push_back(0);
            }
        }
        const std::string path = TempPath(name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        return path;
    }

    // A PNG with alpha: slices of solid colour side by side, each slice wide.
    std::string WritePng(const std::string& name, const std::vector<Argb>& slices, int slice, int height) {
        // Each slice is filled with a solid colour through Graphics, and the surface is then saved
        // as PNG.
        Surface surface(slice * static_cast<int>(slices.size()), height);
        {
            Graphics graphics(surface);
            for (size_t i = 0; i < slices.size(); ++i) {
                graphics.FillRect(Rect::FromXYWH(static_cast<int>(i) * slice, 0, slice, height), slices[i]);
            }
        }
        const std::string path = TempPath(name);
        EXPECT_TRUE(surface.WritePng(path));
        return path;
    }

    std::vector<std::string> paths_;
};

TEST_F(ImageTest, UnreadableFilesGiveEmptyImagesThatDrawNothing) {
    const std::string garbage = TempPath("garbage.png");
    std::ofstream(garbage) << "not an image at all";
    const std::string truncated = TempPath("truncated.bmp");
    // Only the start of a bitmap header, so the loader must give up on a short file.
    std::ofstream(truncated, std::ios::binary) << "BM\x10\0\0\0";
    // The empty path is tried as well. Each one must load as 0 x 0 and draw nothing, whether drawn
    // plainly or scaled.
    for (const std::string& path : {TempPath("missing.png"), garbage, truncated, std::string()}) {
        const Image image = Image::Load(path);
        EXPECT_EQ(image.GetSize(), (Size{0, 0})) << path;
        Surface surface(4, 4);
        Graphics graphics(surface);
        graphics.DrawImage(image, {0, 0});
        graphics.DrawImage(image, {0, 0, 1, 1}, {0, 0, 4, 4});
        graphics.Flush();
        EXPECT_EQ(CountPainted(surface), 0) << path;
    }
}

TEST_F(ImageTest, LoadsTwentyFourBitBitmapOpaque) {
    const std::string path = WriteBmp("mask.bmp", 3, {{0xFF00FF, 0x000000, 0x123456}, {0x000000, 0xFFFFFF, 0xFF00FF}});
    const Image image = Image::Load(path);
    ASSERT_EQ(image.GetSize(), (Size{3, 2}));
    EXPECT_FALSE(image.HasAlpha());
    EXPECT_EQ(image.Pixel(0, 0), 0xFFFF00FFu);
    EXPECT_EQ(image.Pixel(1, 0), 0xFF000000u);
    EXPECT_EQ(image.Pixel(2, 0), 0xFF123456u);
    EXPECT_EQ(image.Pixel(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(image.Pixel(2, 1), 0xFFFF00FFu);
    // Outside the 3 x 2 image the pixel reads 0.
    EXPECT_EQ(image.Pixel(3, 1), 0u);
}

TEST_F(ImageTest, PngKeepsAlphaAndBlendsOverTheSurface) {
    // Two slices 2 pixels wide, half-transparent red and then fully transparent, make a 4 x 2
    // image.
    const Image image = Image::Load(WritePng("alpha.png", {0x80FF0000, 0x00000000}, 2, 2));
    ASSERT_EQ(image.GetSize(), (Size{4, 2}));
    EXPECT_TRUE(image.HasAlpha());
    EXPECT_TRUE(ColorNear(image.Pixel(0, 0), 0x80FF0000, 1));

    Surface surface(4, 2);
    surface.Clear(0xFF0000FF);
    {
        Graphics graphics(surface);
        graphics.DrawImage(image, {0, 0});
    }
    EXPECT_TRUE(ColorNear(surface.Pixel(1, 1), 0xFF80007F, 1)) << "half red over blue";
    EXPECT_EQ(surface.Pixel(3, 1), 0xFF0000FFu) << "transparent pixels leave the surface alone";
}

TEST_F(ImageTest, LoadsOfAnUnchangedFileShareTheirPixelsAndAChangedFileIsReadAgain) {
    const std::string path = WritePng("shared.png", {0xFFFF0000}, 2, 2);
    const Image first = Image::Load(path);
    const Image second = Image::Load(path);
    // Both loads share one pixel buffer, which shows the file was read only once.
    EXPECT_EQ(&first.Pixels(), &second.Pixels());

    // Same place, other size and content: a new picture, the old images keep theirs.
    WritePng("shared.png", {0xFF00FF00, 0xFF00FF00}, 2, 2);
    // The rewritten file differs in size and colour, so it is decoded again while the earlier
    // image still holds red.
    const Image changed = Image::Load(path);
    EXPECT_EQ(changed.GetSize(), (Size{4, 2}));
    EXPECT_EQ(changed.Pixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(first.Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(Image::Load(path).Pixel(0, 0), 0xFF00FF00u);
    std::filesystem::remove(path);
    EXPECT_TRUE(Image::Load(path).IsEmpty()) << "a file gone is gone, whatever was loaded before";
}

TEST_F(ImageTest, DrawnAtAScaleTheDoubleSizePictureBesideTheFileIsUsed) {
    const std::string path = WritePng("art.png", {0xFFFF0000}, 2, 2);
    Surface large(4, 4);
    large.Clear(0xFF00FF00);
    {
        Graphics graphics(large);
        graphics.FillRect({0, 0, 1, 1}, 0xFF0000FF);
    }
    // The large picture is 4 x 4 for a 2 x 2 file, blue in its top-left pixel and green elsewhere,
    // so the scaled draw shows where each pixel came from.
    ASSERT_TRUE(large.WritePng(ImageAtDoubleSize(path)));
    paths_.push_back(ImageAtDoubleSize(path));
    // The marker goes before the file name's extension only; a dot in a folder name is not taken
    // for one.
    EXPECT_EQ(ImageAtDoubleSize("/a.b/c.png"), "/a.b/c@2x.png");
    EXPECT_EQ(ImageAtDoubleSize("/a.b/c"), "/a.b/c@2x");

    EXPECT_EQ(Image::Load(path).DoubleSize(), nullptr) << "at 1x nothing more is read";
    // The scale is set just for this load and put back to 1 so later loads are unaffected.
    SetImageScale(2);
    const Image image = Image::Load(path);
    SetImageScale(1);
    ASSERT_NE(image.DoubleSize(), nullptr);
    EXPECT_EQ(image.GetSize(), (Size{2, 2})) << "sizes stay those of the named picture";
    Surface scaled;
    // A 2 x 2 surface at scale 2, whose pixels run to (3, 3) as the checks below read them.
    scaled.Resize({2, 2}, 2);
    Surface plain(2, 2);
    for (Surface* target : {&scaled, &plain}) {
        Graphics graphics(*target);
        graphics.DrawImage(image, {0, 0});
    }
    EXPECT_EQ(scaled.Pixel(0, 0), 0xFF0000FFu) << "pixel for pixel from the large picture";
    EXPECT_EQ(scaled.Pixel(1, 0), 0xFF00FF00u);
    EXPECT_EQ(scaled.Pixel(3, 3), 0xFF00FF00u);
    EXPECT_EQ(plain.Pixel(0, 0), 0xFFFF0000u) << "at 1x the named picture";

    // A larger picture of the wrong size is not the same art: ignored.
    ASSERT_TRUE(Surface(3, 3).WritePng(ImageAtDoubleSize(path)));
    SetImageScale(2);
    EXPECT_EQ(Image::Load(path).DoubleSize(), nullptr);
    SetImageScale(1);
}

TEST_F(ImageTest, AFileWithTheBytesOfAKnownPictureShowsItsCarriedPixelsAnyOtherIsDecoded) {
    const std::string knownPath = WriteBmp("known.bmp", 2, {{0xFF0000, 0xFF0000}});
    const std::string otherPath = WriteBmp("other.bmp", 2, {{0x00FF00, 0x00FF00}});
    // Carried pixels unlike what the file decodes to, so the test sees which were used.
    static const uint32_t carried[] = {0xFF0000FF, 0x80000080};
    // Static, like the carried pixels, so the registered data stays alive for any later load.
    static std::vector<uint8_t> bytes;
    std::ifstream in(knownPath, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    // Registers the exact bytes of the known file with a 2 x 1 size, alpha and the carried pixels.
    AddKnownPicture({bytes, {2, 1}, true, carried});

    const Image known = Image::Load(knownPath);
    ASSERT_EQ(known.GetSize(), (Size{2, 1}));
    EXPECT_TRUE(known.HasAlpha());
    // The carried blue, not the red that the file would decode to.
    EXPECT_EQ(known.Pixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(known.Pixel(1, 0), 0x800000FFu) << "premultiplied like every surface";
    Surface surface(2, 1);
    {
        Graphics graphics(surface);
        graphics.DrawImage(known, {0, 0});
    }
    EXPECT_EQ(surface.Pixel(0, 0), 0xFF0000FFu) << "carried pixels draw like decoded ones";
    EXPECT_EQ(carried[0], 0xFF0000FFu) << "and stay untouched";

    // Same size as the known file but different bytes, so it is decoded to opaque green.
    const Image other = Image::Load(otherPath);
    EXPECT_FALSE(other.HasAlpha());
    EXPECT_EQ(other.Pixel(0, 0), 0xFF00FF00u) << "same size, other bytes: decoded";
}

TEST_F(ImageTest, SourceRectangleLandsScaledInDestination) {
    // Four 3 x 3 state slices; draw slice 1 (green) into a 6 x 9 rectangle.
    const Image image = Image::Load(WritePng("slices.png", {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}, 3, 3));
    // Four slices 3 pixels wide make a 12 x 3 image.
    ASSERT_EQ(image.GetSize(), (Size{12, 3}));
    Surface surface(10, 12);
    {
        Graphics graphics(surface);
        // Source x 3 to 5 is the green slice. It is stretched to 6 x 9 at (2, 1), covering x 2 to
        // 7 and y 1 to 9.
        graphics.DrawImage(image, Rect::FromXYWH(3, 0, 3, 3), Rect::FromXYWH(2, 1, 6, 9));
    }
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 2 && x < 8 && y >= 1 && y < 10;
            // Every pixel is pure green: the neighbouring slices never bleed in.
            EXPECT_EQ(surface.Pixel(x, y), inside ? 0xFF00FF00u : 0u) << x << "," << y;
        }
    }
}

TEST_F(ImageTest, UnscaledSliceIsCopiedPixelForPixel) {
    const std::string path =
        WriteBmp("slice.bmp", 4, {{0x111111, 0x222222, 0x333333, 0x444444}, {0x555555, 0x666666, 0x777777, 0x888888}});
    const Image image = Image::Load(path);
    Surface surface(3, 3);
    {
        Graphics graphics(surface);
        // Source columns 1 to 2 of both rows land at (1, 1) unscaled: (1, 1) gets image pixel (1,
        // 0), 0x222222, and (2, 2) gets (2, 1), 0x777777.
        graphics.DrawImage(image, {1, 0, 3, 2}, {1, 1, 3, 3});
        graphics.DrawImage(image, {2, 0, 5, 2}, {0, 0, 3, 2}); // past the image: ignored
    }
    EXPECT_EQ(surface.Pixel(1, 1), 0xFF222222u);
    EXPECT_EQ(surface.Pixel(2, 2), 0xFF777777u);
    // The second draw reaches past the 4-wide image, so it puts nothing at (0, 0).
    EXPECT_EQ(surface.Pixel(0, 0), 0u);
}

} // namespace
} // namespace platform
