/*
 * Tests CBasicPropertyFrame, the set of paint properties that skinned controls share. It covers
 * colour conversion to opaque ARGB, the layered background (parent background, fill, border,
 * image), the split of a skin image into equal status slices, and parent-background snapshots with
 * their cache. It also covers anchor moves, setter defaults and overwrites, and tooltips.
 * FramedWindow mixes the frame into a plain window and paints only DrawBackground. Tests add it to
 * a PaintedTop, paint it through the headless backend and read single pixels from the snapshot to
 * see which layer won.
 */
#include "skin/BasicPropertyFrame.h"

#include "platform/gfx/Graphics.h"
#include "platform/ui/ToolTip.h"
#include "tests/skin/SkinTestSupport.h"

#include <gtest/gtest.h>

namespace {

using platform::Argb;
using platform::Rect;
using skin::test::HeadlessTest;
using skin::test::PaintedTop;

// Four distinct colours, so each pixel shows which layer was painted last.
constexpr Argb kParent = 0xFF0000FF;
constexpr Argb kFill = 0xFF00FF00;
constexpr Argb kBorder = 0xFFFF0000;
constexpr Argb kImage = 0xFFFFFFFF;

// A plain child window that paints only its background layers.
class FramedWindow : public platform::Window, public CBasicPropertyFrame {
protected:
    // Paints nothing but the background layers, so a snapshot pixel is decided only by the paint
    // mode and the frame's settings.
    void OnPaint(platform::Surface& surface) override {
        platform::Graphics graphics(surface);
        DrawBackground(Parent(), this, graphics, surface);
    }
};

// Input has red in the low byte, as MakeColorRef(r, g, b) builds it. Output is 0xFFRRGGBB, so
// 0xFF123456 becomes 0xFF563412: the top byte is dropped, the other three are reversed and alpha
// is set to FF.
TEST(ToARGBTest, SwapsRedAndBlueAndMakesOpaque) {
    EXPECT_EQ(ToARGB(platform::MakeColorRef(244, 245, 247)), 0xFFF4F5F7u);
    EXPECT_EQ(ToARGB(platform::MakeColorRef(126, 157, 185)), 0xFF7E9DB9u);
    EXPECT_EQ(ToARGB(platform::MakeColorRef(255, 255, 255)), 0xFFFFFFFFu);
    EXPECT_EQ(ToARGB(0), 0xFF000000u);
    EXPECT_EQ(ToARGB(0xFF123456), 0xFF563412u); // the unused high byte is dropped
}

class PropertyFrameTest : public HeadlessTest {
protected:
    // A 10 x 10 child at (5, 5) of a parent painted kParent.
    FramedWindow& AddChild(PaintedTop& top) {
        // The child's local (0, 0) is the parent's (5, 5), which matters when the parent
        // background is copied.
        auto& child = top.AddChild(std::make_unique<FramedWindow>());
        child.Move(Rect::FromXYWH(5, 5, 10, 10));
        return child;
    }
    // A 4 x 4 image: left half opaque white, right half fully transparent.
    std::string HalfImage() {
        // Columns 0 and 1 are opaque white and columns 2 and 3 are fully transparent, so the image
        // covers a layer below it only on its left half.
        return skin::test::WritePng(temp, "half.png", {4, 4},
                                    [](int32_t x, int32_t) { return x < 2 ? kImage : Argb{0}; });
    }
};

TEST_F(PropertyFrameTest, LayersPaintInOrderForEveryMode) {
    const std::string image = HalfImage();
    // Tries every mode value from 0 to 15, so each combination of the four paint flags is checked.
    for (int32_t mode = 0; mode < 16; ++mode) {
        SCOPED_TRACE(mode);
        PaintedTop top(kParent);
        FramedWindow& child = AddChild(top);
        child.SetPaintMode(mode);
        child.SetBGColor(platform::MakeColorRef(0, 255, 0));
        child.SetBorderColor(platform::MakeColorRef(255, 0, 0));
        // One slice at (0, 0), so the whole 4 x 4 image is drawn in the child's top-left corner.
        child.SetBGImage(image, 1, 0, 0);
        const platform::Surface shot = backend.Snapshot(child);

        // The top layer present wins; with none the fresh surface stays transparent.
        auto expect = [&](bool image, bool border, bool inside) -> Argb {
            if (image && (mode & PaintBGImage))
                return kImage;
            if (border && (mode & PaintBorder))
                return kBorder;
            if (inside && (mode & PaintBGColor))
                return kFill;
            if (mode & PaintParentBG)
                return kParent;
            return 0;
        };
        EXPECT_EQ(shot.Pixel(0, 0), expect(true, true, true));   // border under opaque image
        EXPECT_EQ(shot.Pixel(3, 0), expect(false, true, true));  // border under clear image
        EXPECT_EQ(shot.Pixel(1, 1), expect(true, false, true));  // fill under opaque image
        EXPECT_EQ(shot.Pixel(5, 5), expect(false, false, true)); // fill only
        EXPECT_EQ(shot.Pixel(9, 9), expect(false, true, true));  // far corner of the ring
    }
}

// In a 79 x 23 window the border is exactly one pixel wide on every edge (x 0 and 78, y 0 and 22),
// and the fill starts at (1, 1) and ends at (77, 21).
TEST_F(PropertyFrameTest, BorderCoversTheOutermostRing) {
    PaintedTop top(0xFF000000, {100, 40});
    FramedWindow& child = top.AddChild(std::make_unique<FramedWindow>());
    child.Move(Rect::FromXYWH(0, 0, 79, 23));
    child.SetPaintMode(PaintBorder | PaintBGColor);
    child.SetBorderColor(platform::MakeColorRef(255, 0, 0));
    child.SetBGColor(platform::MakeColorRef(0, 255, 0));
    const platform::Surface shot = backend.Snapshot(child);
    for (const platform::Point p :
         {platform::Point{0, 0}, {78, 0}, {0, 22}, {78, 22}, {40, 0}, {78, 11}, {0, 11}, {40, 22}}) {
        EXPECT_EQ(shot.Pixel(p.x, p.y), kBorder) << p.x << "," << p.y;
    }
    for (const platform::Point p : {platform::Point{1, 1}, {77, 21}, {40, 11}}) {
        EXPECT_EQ(shot.Pixel(p.x, p.y), kFill) << p.x << "," << p.y;
    }
}

TEST_F(PropertyFrameTest, ImageIsNeverScaledOrSliced) {
    // A big image in a small window shows only its top-left part, pixel for pixel.
    const std::string image = skin::test::WritePng(temp, "big.png", {30, 20}, [](int32_t x, int32_t y) {
        // Red is x * 8 and blue is y * 12, so a pixel tells which image column and row it came
        // from.
        return 0xFF000000u | uint32_t(x * 8) << 16 | uint32_t(y * 12);
    });
    PaintedTop top(kParent);
    FramedWindow& child = AddChild(top);
    child.SetPaintMode(PaintBGImage);
    // Four statuses would give 7-pixel slices, yet pixel (9, 9) shows image column 9 (red 72, blue
    // 108). The background paint therefore draws the whole image unscaled, not one slice.
    child.SetBGImage(image, 4, 0, 0);
    const platform::Surface shot = backend.Snapshot(child);
    EXPECT_EQ(shot.Pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(shot.Pixel(9, 9), 0xFF000000u | 72u << 16 | 108u);
}

TEST_F(PropertyFrameTest, SlicesAreIntegerDivisionsOfTheWidth) {
    const std::string image = skin::test::WritePng(temp, "ten.png", {10, 5}, [](int32_t, int32_t) { return kImage; });
    struct Case {
        int32_t count;
        int32_t statusCount;
        int32_t sliceWidth;
    };
    // Slice width is the integer quotient width / count: 10 / 3 = 3 and 10 / 4 = 2. A count of 0
    // or less becomes one status spanning the whole width.
    for (const Case c : {Case{3, 3, 3}, Case{0, 1, 10}, Case{-2, 1, 10}, Case{1, 1, 10}, Case{4, 4, 2}}) {
        SCOPED_TRACE(c.count);
        CBasicPropertyFrame frame;
        frame.SetBGImage(image, c.count, 0, 0);
        EXPECT_EQ(frame.ImageWidth(), 10);
        EXPECT_EQ(frame.ImageHeight(), 5);
        EXPECT_EQ(frame.StatusCount(), c.statusCount);
        EXPECT_EQ(frame.SliceWidth(), c.sliceWidth);
    }
    CBasicPropertyFrame frame;
    frame.SetBGImage(image, 3, 0, 0);
    // The Rect is left, top, right, bottom: slice 2 starts at 2 * 3 = 6 and ends at 9.
    EXPECT_EQ(frame.SliceRect(2), (Rect{6, 0, 9, 5})); // the tenth column belongs to no slice
}

TEST_F(PropertyFrameTest, DrawImageSliceDrawsOneSliceAtImagePos) {
    // Each 4-pixel slice has its own colour, so slice 1 (columns 4 to 7) is kBorder.
    const std::string image = skin::test::WritePng(temp, "slices.png", {12, 4}, [](int32_t x, int32_t) {
        return x < 4 ? kFill : x < 8 ? kBorder : kImage;
    });
    CBasicPropertyFrame frame;
    // Three slices at image position (2, 1): slice 1 lands on x 2 to 5, y 1 to 4, and the probes
    // around it must stay transparent.
    frame.SetBGImage(image, 3, 2, 1);
    platform::Surface surface(20, 10);
    {
        platform::Graphics graphics(surface);
        frame.DrawImageSlice(graphics, 1);
    }
    EXPECT_EQ(surface.Pixel(1, 1), 0u);
    EXPECT_EQ(surface.Pixel(2, 1), kBorder);
    EXPECT_EQ(surface.Pixel(5, 4), kBorder);
    EXPECT_EQ(surface.Pixel(6, 1), 0u);
    EXPECT_EQ(surface.Pixel(2, 5), 0u);
}

// A missing file gives a zero size and zero slice width, and the image layer then draws nothing,
// so the fill shows.
TEST_F(PropertyFrameTest, MissingImageHasSizeZeroAndDrawsNothing) {
    PaintedTop top(kParent);
    FramedWindow& child = AddChild(top);
    child.SetPaintMode(PaintBGImage | PaintBGColor);
    child.SetBGColor(platform::MakeColorRef(0, 255, 0));
    child.SetBGImage(temp.File("absent.png"), 4, 0, 0);
    EXPECT_EQ(child.ImageWidth(), 0);
    EXPECT_EQ(child.ImageHeight(), 0);
    EXPECT_EQ(child.SliceWidth(), 0);
    EXPECT_EQ(backend.Snapshot(child).Pixel(1, 1), kFill);
}

// Red holds the source x and blue the source y. The child's (0, 0) reads source (5, 5), giving
// 0xFF050005, and (9, 3) reads (14, 8), giving 0xFF0E0008. The copy is therefore taken at the
// child's offset inside top.
TEST_F(PropertyFrameTest, ParentBackgroundComesFromTheSnapshot) {
    PaintedTop top(kParent);
    FramedWindow& child = AddChild(top);
    child.SetPaintMode(PaintParentBG);
    // A source unlike the parent's paint: each pixel tells where it came from.
    platform::Surface source(100, 100);
    {
        platform::Graphics graphics(source);
        for (int32_t y = 0; y < 20; ++y) {
            for (int32_t x = 0; x < 20; ++x) {
                graphics.FillRect(Rect::FromXYWH(x, y, 1, 1), 0xFF000000u | uint32_t(x) << 16 | uint32_t(y));
            }
        }
    }
    child.SnapshotBackground(source, &child, &top);
    const cairo_surface_t* cache = child.BGCache().Native();
    const platform::Surface shot = backend.Snapshot(child);
    EXPECT_EQ(shot.Pixel(0, 0), 0xFF050005u);
    EXPECT_EQ(shot.Pixel(9, 3), 0xFF0E0008u);

    // A new snapshot of the same size reuses the cache and follows the new pixels.
    source.Clear(0xFF123456);
    child.SnapshotBackground(source, &child, &top);
    // The native surface is the same object, so a same-size snapshot overwrites the cache in
    // place.
    EXPECT_EQ(child.BGCache().Native(), cache);
    child.Invalidate();
    EXPECT_EQ(backend.Snapshot(child).Pixel(4, 4), 0xFF123456u);

    // Missing windows leave the cache alone.
    child.SnapshotBackground(platform::Surface(100, 100), nullptr, &top);
    child.SnapshotBackground(platform::Surface(100, 100), &child, nullptr);
    EXPECT_EQ(child.BGCache().Pixel(4, 4), 0xFF123456u);
}

// With no snapshot the cache stays empty, and each paint copies whatever the parent shows at that
// moment.
TEST_F(PropertyFrameTest, WithoutSnapshotTheParentsCurrentPixelsShow) {
    PaintedTop top(kParent);
    FramedWindow& child = AddChild(top);
    child.SetPaintMode(PaintParentBG);
    EXPECT_EQ(backend.Snapshot(child).Pixel(2, 2), kParent);
    top.SetColor(0xFF00FFFF);
    EXPECT_EQ(backend.Snapshot(child).Pixel(2, 2), 0xFF00FFFFu);
    EXPECT_TRUE(child.BGCache().IsEmpty());
}

// With a null parent, the parent-background layer draws nothing and the fresh surface stays
// transparent.
TEST_F(PropertyFrameTest, ParentBackgroundNeedsAParent) {
    FramedWindow lone;
    lone.Move(Rect::FromXYWH(0, 0, 4, 4));
    lone.SetPaintMode(PaintParentBG);
    platform::Surface surface(4, 4);
    {
        platform::Graphics graphics(surface);
        lone.DrawBackground(nullptr, &lone, graphics, surface);
    }
    EXPECT_EQ(surface.Pixel(1, 1), 0u);
}

// The rects are written as left, top, right, bottom. With dx 20 and dy 10, Stretch moves only the
// far edge and Move shifts both edges. A value of 4 on one axis or 0 on the other leaves the whole
// rect unmoved, even on the axis that was given AnchorMove.
TEST_F(PropertyFrameTest, MoveByAnchorAppliesEachAxisMode) {
    struct Case {
        int32_t h, v;
        Rect expected;
    };
    // Start at (10, 20) sized 30 x 40, parent grown by (+20, +10).
    const Case cases[] = {
        {AnchorFixed, AnchorFixed, {10, 20, 40, 60}},
        {AnchorStretch, AnchorMove, {10, 30, 60, 70}},
        {AnchorMove, AnchorStretch, {30, 20, 60, 70}},
        {AnchorMove, 4, {10, 20, 40, 60}},
        {0, AnchorMove, {10, 20, 40, 60}},
    };
    for (const Case& c : cases) {
        PaintedTop top(kParent);
        FramedWindow& child = top.AddChild(std::make_unique<FramedWindow>());
        child.Move(Rect::FromXYWH(10, 20, 30, 40));
        child.MoveByAnchor(child, 20, 10, c.h, c.v);
        EXPECT_EQ(child.GetRect(), c.expected) << c.h << "," << c.v;
    }
}

TEST_F(PropertyFrameTest, SettersKeepTheLastValue) {
    const std::string first = skin::test::WritePng(temp, "a.png", {8, 2}, [](int32_t, int32_t) { return kImage; });
    const std::string second = skin::test::WritePng(temp, "b.png", {6, 3}, [](int32_t, int32_t) { return kImage; });
    CBasicPropertyFrame frame;
    // Defaults before any setter: font 宋体 at 12, black text, white background and white border.
    EXPECT_EQ(frame.TextFont().Family(), "宋体");
    EXPECT_EQ(frame.TextFont().EmSize(), 12.0);
    EXPECT_EQ(frame.TextColor(), 0xFF000000u);
    EXPECT_EQ(frame.BGColor(), 0xFFFFFFFFu);
    EXPECT_EQ(frame.BorderColor(), 0xFFFFFFFFu);
    frame.SetBGImage(first, 2, 0, 0);
    frame.SetBGImage(second, 3, 1, 2);
    frame.SetText("one", 1, 1);
    frame.SetText("two", -1, 3);
    frame.SetTextFont("DejaVu Sans", 10);
    frame.SetTextFont("Arial", 21);
    frame.SetBGColor(platform::MakeColorRef(1, 2, 3));
    frame.SetBGColor(platform::MakeColorRef(4, 5, 6));
    frame.SetFontColor(platform::MakeColorRef(7, 8, 9));
    frame.SetFontColor(platform::MakeColorRef(10, 11, 12));
    // The second image (6 x 3, three statuses) replaced the first, so the slice width is 6 / 3 =
    // 2. The negative text offset is kept as given.
    EXPECT_EQ(frame.ImageWidth(), 6);
    EXPECT_EQ(frame.SliceWidth(), 2);
    EXPECT_EQ(frame.ImagePos(), (platform::Point{1, 2}));
    EXPECT_EQ(frame.SkinText(), "two");
    EXPECT_EQ(frame.TextOffSet(), (platform::Point{-1, 3}));
    EXPECT_EQ(frame.TextFont().Family(), "Arial");
    EXPECT_EQ(frame.TextFont().EmSize(), 21.0);
    EXPECT_EQ(frame.BGColor(), 0xFF040506u);
    EXPECT_EQ(frame.TextColor(), 0xFF0A0B0Cu);
}

// No tooltip exists until AddToolTip is called. Empty text still creates one, and ToolTipWindow
// and GetToolTip return the same object.
TEST_F(PropertyFrameTest, ToolTipWithEmptyTextStillExists) {
    PaintedTop top(kParent);
    FramedWindow& child = AddChild(top);
    EXPECT_EQ(child.ToolTipWindow(), nullptr);
    child.AddToolTip("", child);
    ASSERT_NE(child.ToolTipWindow(), nullptr);
    EXPECT_EQ(child.ToolTipWindow(), child.GetToolTip());
    EXPECT_EQ(child.ToolTipWindow()->Text(), "");
}

} // namespace
