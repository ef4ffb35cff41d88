/*
 * Checks text measuring and drawing: MeasureText returns the box the text would occupy, in
 * unrounded units, wrapping, aligning and trimming within a bounded box, and Graphics::DrawText
 * puts the same layout on a Surface, whose painted pixels are then counted. A zero width or height
 * in the box leaves that direction unbounded, and the box's x and y then act as an anchor point.
 * The fixture gives every test the same font at size 12. The last test covers the UTF-16 to UTF-8
 * conversion directly.
 */
#include "platform/gfx/Text.h"

#include "platform/gfx/Graphics.h"
#include "platform/gfx/Surface.h"
#include "platform/gfx/Utf16.h"
#include "tests/platform/gfx/PixelAsserts.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using test::CountPainted;

// Wider than 120 units on one line, so the bounded cases must wrap into three or more lines at
// that width.
constexpr const char* kSentence = "Searching the local network for storage devices";

class TextTest : public testing::Test {
protected:
    Font font_{"Arial", 12};
};

TEST_F(TextTest, OneLineMeasuresFractionalBoxAtTheOrigin) {
    // A zero width and height place the single line with its top-left at (7, 3).
    const RectF box = MeasureText("My Storage", font_, {7, 3, 0, 0});
    EXPECT_DOUBLE_EQ(box.x, 7);
    EXPECT_DOUBLE_EQ(box.y, 3);
    EXPECT_GT(box.width, 40);
    EXPECT_LT(box.width, 90);
    // One line's height matches the font's LineHeight within half a unit, the tolerance later
    // tests also use.
    EXPECT_NEAR(box.height, font_.LineHeight(), 0.5);
    // Unhinted metrics: the width is not rounded to whole pixels.
    EXPECT_NE(box.width, static_cast<int>(box.width));
}

TEST_F(TextTest, BoundedWidthWrapsAtWords) {
    const RectF unbounded = MeasureText(kSentence, font_, {});
    // Height 0 leaves the wrapped text free to grow downwards; only the width is a limit.
    const RectF wrapped = MeasureText(kSentence, font_, {0, 0, 120, 0});
    EXPECT_LE(wrapped.width, 120);
    // Three lines, less half a unit of slack, is the least the sentence needs at this width.
    EXPECT_GE(wrapped.height, 3 * font_.LineHeight() - 0.5);
    EXPECT_NEAR(unbounded.height, font_.LineHeight(), 0.5);
    EXPECT_GT(unbounded.width, 120);
}

// One expected placement: a share of 0 puts the text at the near edge, 0.5 centres it and 1 pushes
// it to the far edge of the free space.
struct AlignCase {
    TextAlign align;
    TextAlign lineAlign;
    double xShare; // of the free width before the text
    // The same share, taken of the free height above the text.
    double yShare;
};

// Lets gtest name a failing case by its two alignments instead of printing raw bytes.
void PrintTo(const AlignCase& c, std::ostream* out) {
    *out << "align " << static_cast<int>(c.align) << " line " << static_cast<int>(c.lineAlign);
}

class TextAlignTest : public TextTest, public testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignTest, PlacesTheTextInTheBox) {
    const RectF box{10, 20, 200, 60};
    // align drives the horizontal placement and lineAlign the vertical; the last flag turns
    // trimming off.
    const TextFormat format{GetParam().align, GetParam().lineAlign, false};
    const RectF text = MeasureText("Log In", font_, box, format);
    // The horizontal tolerance lets x be off by about half a unit, while y must match to 0.01; for
    // Center with text 40 wide, x minus 10 should be 0.5 * (200 - 40) = 80.
    EXPECT_NEAR(text.x - box.x, GetParam().xShare * (box.width - text.width), 0.51);
    EXPECT_NEAR(text.y - box.y, GetParam().yShare * (box.height - text.height), 0.01);
}

INSTANTIATE_TEST_SUITE_P(Alignments, TextAlignTest,
                         testing::Values(AlignCase{TextAlign::Near, TextAlign::Near, 0, 0},
                                         AlignCase{TextAlign::Center, TextAlign::Center, 0.5, 0.5},
                                         AlignCase{TextAlign::Far, TextAlign::Far, 1, 1},
                                         AlignCase{TextAlign::Near, TextAlign::Center, 0, 0.5}));

TEST_F(TextTest, UnboundedCentringIsAroundThePoint) {
    const TextFormat centred{TextAlign::Center, TextAlign::Center, false};
    const RectF text = MeasureText("50%", font_, {100, 40, 0, 0}, centred);
    // With a zero-size box, centring puts the middle of the text on the point (100, 40) in both
    // directions.
    EXPECT_NEAR(text.x + text.width / 2, 100, 0.01);
    EXPECT_NEAR(text.y + text.height / 2, 40, 0.01);
}

TEST_F(TextTest, EllipsisKeepsTheLinesThatFit) {
    const TextFormat trimmed{TextAlign::Near, TextAlign::Center, true};
    const double line = font_.LineHeight();
    // A box one line plus 2 units tall has room for only the first line, so trimming must stop
    // there and stay within the 100-unit width.
    const RectF oneLine = MeasureText(kSentence, font_, {0, 0, 100, line + 2}, trimmed);
    EXPECT_NEAR(oneLine.height, line, 0.5);
    EXPECT_LE(oneLine.width, 100);
    const RectF twoLines = MeasureText(kSentence, font_, {0, 0, 100, 2 * line + 2}, trimmed);
    EXPECT_NEAR(twoLines.height, 2 * line, 1);
    // The default format does not trim, so in the same box the wrapped text runs past its height.
    const RectF untrimmed = MeasureText(kSentence, font_, {0, 0, 100, line + 2}, {});
    EXPECT_GT(untrimmed.height, 2 * line) << "without trimming the text wraps on";

    // The trimmed line ends in the ellipsis glyph: it draws differently from the cut text.
    auto draw = [&](const TextFormat& format) {
        Surface surface(100, 20);
        Graphics graphics(surface);
        graphics.DrawText(kSentence, font_, {0, 0, 100, line + 2}, 0xFF000000, format);
        // The pixels are counted while graphics is still alive, so drawing is flushed first; other
        // tests close a scope around Graphics instead.
        graphics.Flush();
        return CountPainted(surface);
    };
    // Equal counts would mean the trimmed line drew the same glyphs as the plain cut line.
    EXPECT_NE(draw(trimmed), draw({TextAlign::Near, TextAlign::Center, false}));
}

TEST_F(TextTest, DrawingStaysInsideABoundedBox) {
    Surface surface(120, 40);
    {
        Graphics graphics(surface);
        // Box {10, 5, 60, 12} covers x 10..69 and y 5..16, exactly the region the loop below
        // exempts.
        graphics.DrawText(kSentence, font_, {10, 5, 60, 12}, 0xFF000000);
    }
    // More than 20 painted pixels shows something was drawn, so the empty-outside check is not
    // vacuous.
    EXPECT_GT(CountPainted(surface), 20);
    for (int y = 0; y < surface.Height(); ++y) {
        for (int x = 0; x < surface.Width(); ++x) {
            if (x < 10 || x >= 70 || y < 5 || y >= 17) {
                // ASSERT stops at the first stray pixel and prints its coordinates instead of one
                // failure per pixel.
                ASSERT_EQ(surface.Pixel(x, y), 0u) << x << "," << y;
            }
        }
    }
}

TEST_F(TextTest, ChineseGlyphsAreDrawnInTheTextColour) {
    const Font song("宋体", 12);
    Surface surface(60, 20);
    {
        Graphics graphics(surface);
        // A zero box draws unbounded from the origin.
        graphics.DrawText(u"我的存储", song, {0, 0, 0, 0}, 0xFF0000FF);
    }
    EXPECT_GT(CountPainted(surface), 40);
    bool solid = false;
    // A pixel exactly in the text colour shows the glyphs are filled with it fully opaque, beyond
    // partly covered edge pixels.
    for (int x = 0; x < 60 && !solid; ++x) {
        for (int y = 0; y < 20 && !solid; ++y) {
            solid = surface.Pixel(x, y) == 0xFF0000FF;
        }
    }
    EXPECT_TRUE(solid);
}

TEST_F(TextTest, Utf16AndBadUtf8AreAccepted) {
    // The UTF-16 and UTF-8 spellings of the same text must measure identically.
    EXPECT_EQ(MeasureText(u"设备 Device", font_, {}), MeasureText("设备 Device", font_, {}));
    // Bytes that are not valid UTF-8 still measure to a positive width.
    EXPECT_GT(MeasureText("bad \xFF\xFE bytes", font_, {}).width, 0);
    // Empty text measures as an all-zero box, dropping the anchor (3, 4).
    EXPECT_EQ(MeasureText("", font_, {3, 4, 0, 0}), RectF{});
}

TEST(Utf16Test, ConvertsPairsAndReplacesLoneSurrogates) {
    using gfx_internal::ToUtf8;
    EXPECT_EQ(ToUtf8(u"A\u00E9\u8BBE"), "A\xC3\xA9\xE8\xAE\xBE");
    EXPECT_EQ(ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
    // A high surrogate followed by a plain character and a low surrogate with no high one before
    // it are each lone, and each becomes the three-byte sequence shown.
    const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00};
    // The length is passed explicitly since the array has no terminating zero.
    EXPECT_EQ(ToUtf8({lone, 4}),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
}

} // namespace
} // namespace platform
