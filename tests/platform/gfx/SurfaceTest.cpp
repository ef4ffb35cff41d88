/*
 * Exercises the Surface pixel buffer through its public calls: construction and Clear, reads
 * outside the bounds, Resize's reuse of the native cairo surface, clipped CopyFrom without
 * blending, and a PNG written by WritePng and read back through Image::Load. Each test builds its
 * own surfaces, so none depends on another's state.
 */
#include "platform/gfx/Surface.h"

#include "platform/gfx/Image.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace platform {
namespace {

// Reads at x equal to the width, y equal to the height or any negative coordinate report 0, the
// same value as an untouched transparent pixel.
TEST(SurfaceTest, StartsTransparentAndReadsZeroOutside) {
    Surface surface(4, 3);
    EXPECT_EQ(surface.GetSize(), (Size{4, 3}));
    EXPECT_EQ(surface.Pixel(0, 0), 0u);
    surface.Clear(0xFF112233);
    EXPECT_EQ(surface.Pixel(3, 2), 0xFF112233u);
    EXPECT_EQ(surface.Pixel(4, 0), 0u);
    EXPECT_EQ(surface.Pixel(-1, 0), 0u);
    EXPECT_EQ(surface.Pixel(0, 3), 0u);
}

TEST(SurfaceTest, ResizeReallocatesOnlyWhenTheSizeChanges) {
    Surface surface(10, 10);
    surface.Clear(0xFF00FF00);
    cairo_surface_t* before = surface.Native();
    // Resize returns whether it reallocated; the same size returns false and keeps both the native
    // pointer and the pixels.
    EXPECT_FALSE(surface.Resize({10, 10}));
    EXPECT_EQ(surface.Native(), before);
    EXPECT_EQ(surface.Pixel(5, 5), 0xFF00FF00u) << "same size keeps the pixels";

    EXPECT_TRUE(surface.Resize({12, 8}));
    EXPECT_EQ(surface.GetSize(), (Size{12, 8}));
    // A new size starts from fresh transparent pixels rather than keeping the old ones.
    EXPECT_EQ(surface.Pixel(5, 5), 0u);

    // A zero width makes the surface empty with a null native surface, yet the call still reports
    // a change from 12 x 8.
    EXPECT_TRUE(surface.Resize({0, 8}));
    EXPECT_TRUE(surface.IsEmpty());
    EXPECT_EQ(surface.Native(), nullptr);
    // A negative size counts as empty too, and going from empty to empty is no change.
    EXPECT_FALSE(surface.Resize({-3, 2})) << "any empty size is the same empty surface";
}

TEST(SurfaceTest, CopyIsExactWithoutBlending) {
    Surface source(4, 4);
    source.Clear(0x80FF0000); // half-transparent red
    Surface target(6, 6);
    target.Clear(0xFF0000FF);
    // The rectangle reads as left, top, right, bottom: {1, 1, 3, 3} covers x and y 1..2, a 2 x 2
    // block, placed with its corner at (2, 3) so it fills x 2..3 and y 3..4.
    target.CopyFrom(source, {1, 1, 3, 3}, {2, 3});
    // The half-transparent source pixel replaces the opaque blue one unchanged; blending would
    // have mixed the two.
    EXPECT_EQ(target.Pixel(2, 3), 0x80FF0000u);
    EXPECT_EQ(target.Pixel(3, 4), 0x80FF0000u);
    EXPECT_EQ(target.Pixel(4, 3), 0xFF0000FFu) << "only the 2 x 2 source rectangle lands";
    EXPECT_EQ(target.Pixel(2, 5), 0xFF0000FFu);
    EXPECT_EQ(target.Pixel(1, 3), 0xFF0000FFu);
}

TEST(SurfaceTest, CopyClipsBothRectangles) {
    Surface source(3, 3);
    source.Clear(0xFFFFFFFF);
    Surface target(4, 4);
    // Source rectangle hangs off the source's top-left; destination off the target's right.
    target.CopyFrom(source, {-2, -2, 3, 3}, {0, 0});
    // Clipping the left and top from -2 to 0 also shifts the landing point: source (0, 0) arrives
    // at target (2, 2), because the corner (-2, -2) maps to (0, 0).
    EXPECT_EQ(target.Pixel(1, 1), 0u) << "the part outside the source copies nothing";
    EXPECT_EQ(target.Pixel(2, 2), 0xFFFFFFFFu);
    EXPECT_EQ(target.Pixel(3, 3), 0xFFFFFFFFu);

    Surface edge(4, 4);
    // The 3 x 3 block placed at (3, -2) spans x 3..5 and y -2..0; only the pixel at (3, 0) lies
    // inside the 4 x 4 target.
    edge.CopyFrom(source, {0, 0, 3, 3}, {3, -2});
    EXPECT_EQ(edge.Pixel(3, 0), 0xFFFFFFFFu);
    EXPECT_EQ(edge.Pixel(3, 1), 0u);
    edge.CopyFrom(Surface(), {0, 0, 3, 3}, {0, 0}); // an empty source is harmless
}

TEST(SurfaceTest, WritesPngThatLoadsBack) {
    Surface surface(5, 2);
    surface.Clear(0xFF336699);
    // The process id in the file name keeps test runs that share the temporary folder from writing
    // the same file.
    const std::string path =
        (std::filesystem::path(testing::TempDir()) / ("surface-" + std::to_string(getpid()) + ".png")).string();
    ASSERT_TRUE(surface.WritePng(path));
    const Image image = Image::Load(path);
    // The file is removed before the checks so a failed expectation leaves nothing behind.
    std::filesystem::remove(path);
    EXPECT_EQ(image.GetSize(), (Size{5, 2}));
    EXPECT_EQ(image.Pixel(4, 1), 0xFF336699u);
    // An empty surface has nothing to encode, so WritePng reports failure.
    EXPECT_FALSE(Surface().WritePng(path));
}

} // namespace
} // namespace platform
