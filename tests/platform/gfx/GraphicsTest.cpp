/*
 * Pins down the drawing rules of Graphics on bare surfaces. Outlines cover one pixel more than the
 * rectangle's width and height, fills exclude the right and bottom edges, and lines include both
 * ends. Translucent colours blend over what is there, gradients span exactly the filled rows, and
 * origin and clip shift and limit later calls. Most tests draw inside a block so the Graphics is
 * gone before pixels are read, and one test calls Flush instead.
 */
#include "platform/gfx/Graphics.h"

#include "platform/gfx/Surface.h"
#include "tests/platform/gfx/PixelAsserts.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using test::ColorNear;
using test::CountPainted;

constexpr Argb kRed = 0xFFFF0000;

TEST(GraphicsTest, OutlineCoversWidthPlusOneByHeightPlusOne) {
    Surface surface(12, 10);
    {
        Graphics graphics(surface);
        graphics.DrawRect(Rect::FromXYWH(2, 1, 6, 4), kRed);
    }
    // The ring x in [2, 8], y in [1, 5]: 7 x 5 pixels, interior empty.
    for (int y = 0; y < surface.Height(); ++y) {
        for (int x = 0; x < surface.Width(); ++x) {
            const bool onRing = (x >= 2 && x <= 8 && y >= 1 && y <= 5) && (x == 2 || x == 8 || y == 1 || y == 5);
            // Every pixel off the ring, inside or outside, must stay zero.
            EXPECT_EQ(surface.Pixel(x, y), onRing ? kRed : 0u) << x << "," << y;
        }
    }
}

TEST(GraphicsTest, BorderOfClientRectangleIsTheOutermostRing) {
    // The way windows draw their border: width right - 1 - left, height bottom - 1 - top.
    Surface surface(7, 5);
    {
        Graphics graphics(surface);
        graphics.DrawRect({0, 0, 6, 4}, kRed);
    }
    // The ring of the 7 x 5 surface is two full rows of 7 plus two columns over the 3 rows between
    // them, 20 pixels in all.
    EXPECT_EQ(CountPainted(surface), 2 * 7 + 2 * 3);
    EXPECT_EQ(surface.Pixel(6, 4), kRed);
    EXPECT_EQ(surface.Pixel(1, 1), 0u);
}

TEST(GraphicsTest, FillsBlendAndLinesIncludeBothEnds) {
    Surface surface(10, 10);
    surface.Clear(0xFF0000FF);
    {
        Graphics graphics(surface);
        // Given as left, top, right, bottom, this fills x 1 to 3 and y 1 to 2.
        graphics.FillRect({1, 1, 4, 3}, kRed);
        // Alpha 0x80 over opaque blue leaves about half of each colour channel.
        graphics.FillRect({6, 6, 8, 8}, 0x80FF0000);
        graphics.DrawLine({1, 8}, {4, 8}, 0xFF00FF00);
        graphics.DrawLine({8, 0}, {8, 3}, 0xFF00FF00);
    }
    EXPECT_EQ(surface.Pixel(1, 1), kRed);
    EXPECT_EQ(surface.Pixel(3, 2), kRed);
    EXPECT_EQ(surface.Pixel(4, 2), 0xFF0000FFu) << "right edge is exclusive";
    EXPECT_TRUE(ColorNear(surface.Pixel(7, 7), 0xFF80007F, 1)) << "half red over blue";
    for (int x = 1; x <= 4; ++x) {
        EXPECT_EQ(surface.Pixel(x, 8), 0xFF00FF00u) << x;
    }
    EXPECT_EQ(surface.Pixel(5, 8), 0xFF0000FFu);
    EXPECT_EQ(surface.Pixel(8, 3), 0xFF00FF00u);
    EXPECT_EQ(surface.Pixel(8, 4), 0xFF0000FFu);
}

TEST(GraphicsTest, GradientRunsFromTopColourToBottomColour) {
    constexpr Argb kTop = 0xFFA9BED3;
    constexpr Argb kBottom = 0xFFD9EAF6;
    Surface surface(5, 24);
    {
        Graphics graphics(surface);
        // Fills rows 2 to 21, with row 2 taking the top colour and row 21 the bottom one.
        graphics.FillGradient({0, 2, 5, 22}, kTop, kBottom);
    }
    EXPECT_TRUE(ColorNear(surface.Pixel(2, 2), kTop, 1));
    EXPECT_TRUE(ColorNear(surface.Pixel(2, 21), kBottom, 1));
    EXPECT_TRUE(ColorNear(surface.Pixel(0, 12), 0xFFC2D5E5, 2)) << "about half way";
    EXPECT_EQ(surface.Pixel(2, 1), 0u);
    EXPECT_EQ(surface.Pixel(2, 22), 0u);
}

TEST(GraphicsTest, SmoothingSoftensOnlyWhenAsked) {
    auto diagonal = [](bool smooth) {
        Surface surface(20, 20);
        Graphics graphics(surface);
        graphics.SetSmoothing(smooth);
        graphics.DrawLine({0, 0}, {19, 7}, kRed);
        // The Graphics is still alive here, so Flush is needed before the pixels are counted.
        graphics.Flush();
        int partial = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                const Argb alpha = surface.Pixel(x, y) >> 24;
                // Counts pixels that are neither empty nor opaque, which a line in an opaque
                // colour only leaves where it is smoothed.
                partial += alpha != 0 && alpha != 0xFF;
            }
        }
        return partial;
    };
    EXPECT_EQ(diagonal(false), 0);
    EXPECT_GT(diagonal(true), 0);
}

TEST(GraphicsTest, OriginAndClipShiftAndLimitDrawing) {
    Surface surface(10, 10);
    {
        Graphics graphics(surface);
        graphics.SetOrigin({3, 2});
        // The clip is in the shifted coordinates, so the fill is cut to the 2 x 2 pixels from (3,
        // 2) to (4, 3).
        graphics.SetClip({0, 0, 2, 2});
        graphics.FillRect({0, 0, 5, 5}, kRed);
        graphics.ResetClip();
        graphics.SetOrigin({0, 0});
        graphics.FillRect({0, 9, 1, 10}, kRed);
    }
    EXPECT_EQ(surface.Pixel(3, 2), kRed);
    EXPECT_EQ(surface.Pixel(4, 3), kRed);
    EXPECT_EQ(surface.Pixel(5, 3), 0u);
    EXPECT_EQ(surface.Pixel(2, 2), 0u);
    EXPECT_EQ(surface.Pixel(0, 9), kRed);
    // Four clipped pixels plus the one at (0, 9).
    EXPECT_EQ(CountPainted(surface), 5);
}

TEST(GraphicsTest, EmptySurfaceIgnoresDrawing) {
    Surface empty;
    Graphics graphics(empty);
    graphics.FillRect({0, 0, 5, 5}, kRed);
    graphics.DrawRect({0, 0, 5, 5}, kRed);
    graphics.FillGradient({0, 0, 5, 5}, kRed, kRed);
    // Drawing must leave an empty surface empty rather than resize it.
    EXPECT_TRUE(empty.IsEmpty());
}

} // namespace
} // namespace platform
