/*
 * Checks the skin's text, image and text-image display controls and the free helpers that size
 * wrapped text. Each fixture test builds a PaintedTop parent, adds controls through Add or
 * AddTextCtrl, and reads headless snapshots, mostly by taking the ink bounds against a known
 * background colour. The last two tests inject mouse events into a created, shown top level to see
 * which presses start a move drag.
 */
#include "skin/DisplayCtrls.h"

#include "platform/gfx/Text.h"
#include "tests/skin/SkinTestSupport.h"

#include <gtest/gtest.h>

namespace {

using platform::Argb;
using platform::Point;
using platform::Rect;
using skin::test::HeadlessTest;
using skin::test::InkBounds;
using skin::test::PaintedTop;

// Background for the text tests: any pixel of another colour counts as ink.
constexpr Argb kWhite = 0xFFFFFFFF;
// Parent fill, distinct from white and black, so a pixel can be traced back to the parent rather
// than to a control.
constexpr Argb kParent = 0xFF204060;

class DisplayCtrlsTest : public HeadlessTest {
protected:
    template <class T>
    T& Add(PaintedTop& top, Rect rect) {
        // top owns the new control, so the returned reference is valid only while top lives.
        T& ctrl = top.AddChild(std::make_unique<T>());
        ctrl.Move(rect);
        return ctrl;
    }
    // Black text on a white fill, so ink is every pixel that is not white.
    template <class T>
    T& AddTextCtrl(PaintedTop& top, Rect rect, const std::string& text, Point offset) {
        T& ctrl = Add<T>(top, rect);
        ctrl.SetPaintMode(PaintBGColor);
        ctrl.SetTextFont("DejaVu Sans", 12);
        // The tests below expect the offset to place the text's box corner and, when positive, to
        // narrow the wrap width on both sides.
        ctrl.SetText(text, offset.x, offset.y);
        return ctrl;
    }
};

TEST(WrappedTextBoxTest, OffsetsPlaceAndNarrowTheBox) {
    struct Case {
        Point offset;
        int32_t width;
        platform::RectF box;
    };
    // With offset 13,2 and width 100 the box starts at 13,2 and is 100 - 2·13 = 74 wide. A -1
    // offset becomes a margin of 1, giving 98. Offset 60 would give 100 - 120 = -20, yet the width
    // stays at least 1.
    const Case cases[] = {
        {{-1, -1}, 100, {1, 1, 98, 0}}, {{0, 0}, 100, {0, 0, 100, 0}}, {{13, 2}, 100, {13, 2, 74, 0}},
        {{-1, 5}, 100, {1, 5, 98, 0}},  {{60, 0}, 100, {60, 0, 1, 0}}, // too narrow: still wraps, at every word
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WrappedTextBox(c.offset, c.width), c.box) << c.offset.x << "," << c.offset.y;
    }
}

TEST(TextExtentTest, AddsOffsetsAndTruncates) {
    // The expected sizes fit a width of w + 2·x + 1 and a height of h + y, each truncated. For
    // example 100.4 + 10 + 1 = 111.4 becomes 111, and 12.2 + 3 = 15.2 becomes 15.
    EXPECT_EQ(TextExtent({5, 3}, 100.4, 12.2), (platform::Size{111, 15}));
    EXPECT_EQ(TextExtent({0, 0}, 10.9, 10.9), (platform::Size{11, 10}));
    // Unlike WrappedTextBox, this does not turn -1 into a margin of 1: 10 - 2 + 1 = 9 wide and 10
    // - 1 = 9 high.
    EXPECT_EQ(TextExtent({-1, -1}, 10, 10), (platform::Size{9, 9})); // -1 is taken as it is
}

// With offset 25,4 the wrap width is 250 - 2·25 = 200, so the extent must equal TextExtent over
// the text measured in a 200-wide box.
TEST_F(DisplayCtrlsTest, MeasureTextExtentWrapsAt250LessTheOffsets) {
    PaintedTop top(kParent, {400, 300});
    auto& ctrl = AddTextCtrl<CShowTextCtrl>(top, Rect::FromXYWH(0, 0, 300, 200),
                                            "a longer text that cannot fit on one line of two hundred pixels", {25, 4});
    const platform::RectF measured =
        platform::MeasureText(ctrl.SkinText(), ctrl.TextFont(), platform::RectF{0, 0, 200, 0});
    ASSERT_GT(measured.height, ctrl.TextFont().LineHeight()); // it did wrap
    EXPECT_EQ(ctrl.MeasureTextExtent(), TextExtent({25, 4}, measured.width, measured.height));
}

TEST_F(DisplayCtrlsTest, TextStartsAtTheOffsetAndWrapsInsideIt) {
    struct Case {
        Point offset;
        Point start; // the text's box corner
    };
    // The snapshot covers the control alone, so the start points are relative to its own corner,
    // not to 10,10 in the parent.
    for (const Case c : {Case{{-1, -1}, {1, 1}}, Case{{0, 0}, {0, 0}}, Case{{13, 2}, {13, 2}}}) {
        SCOPED_TRACE(c.offset.x);
        PaintedTop top(kParent, {200, 200});
        auto& ctrl = AddTextCtrl<CShowTextCtrl>(top, Rect::FromXYWH(10, 10, 100, 80),
                                                "Searching new devices, please wait", c.offset);
        const Rect ink = InkBounds(backend.Snapshot(ctrl), kWhite);
        ASSERT_FALSE(ink.IsEmpty());
        // Glyphs sit a little inside their box, never before it.
        EXPECT_GE(ink.left, c.start.x);
        EXPECT_LE(ink.left, c.start.x + 2);
        EXPECT_GE(ink.top, c.start.y);
        EXPECT_LE(ink.top, c.start.y + 4);
        // Wrapped at 100 - 2x: nothing beyond the right offset, several lines.
        EXPECT_LE(ink.right, 100 - std::max(c.offset.x, 0));
        // Ink taller than two 12-pixel lines shows the sentence wrapped.
        EXPECT_GT(ink.Height(), 2 * 12);
    }
}

// A text too long for the control is cut at its bottom edge: the lines that fit look
// as in a taller control, nothing is squeezed, and nothing spills onto the parent.
TEST_F(DisplayCtrlsTest, LinesBelowTheControlAreCut) {
    PaintedTop top(kParent, {200, 200});
    const std::string text = "one two three four five six";
    // The reference: the same text in a 100-row control shows how the first 20 rows look when
    // nothing cuts them.
    auto& tall = AddTextCtrl<CShowTextCtrl>(top, Rect::FromXYWH(100, 0, 60, 100), text, {0, 0});
    // The control under test is only 20 rows high and sits at the parent's corner, so its pixels
    // and the parent's share coordinates.
    AddTextCtrl<CShowTextCtrl>(top, Rect::FromXYWH(0, 0, 60, 20), text, {0, 0});
    const platform::Surface whole = backend.Snapshot(tall);
    ASSERT_GT(InkBounds(whole, kWhite).bottom, 30) << "the text needs more than 20 rows";
    const platform::Surface shot = backend.Snapshot(top);
    for (int32_t y = 0; y < 20; ++y) {
        for (int32_t x = 0; x < 60; ++x) {
            // Every pixel of the short control must match the tall one, so the lines were neither
            // squeezed nor shifted.
            ASSERT_EQ(shot.Pixel(x, y), whole.Pixel(x, y)) << x << "," << y;
        }
    }
    for (int32_t x = 0; x < 60; ++x) {
        // Row 20 lies just below the short control; the parent colour there shows no glyph
        // spilled.
        EXPECT_EQ(shot.Pixel(x, 20), kParent);
    }
}

// Each paint starts from a clear surface: with no layer of its own (paint mode 0) the
// control's frame is empty, never the text it drew before.
TEST_F(DisplayCtrlsTest, ARepaintDoesNotShowThePreviousText) {
    PaintedTop top(kParent, {200, 100});
    auto& ctrl = AddTextCtrl<CShowTextCtrl>(top, Rect::FromXYWH(10, 10, 120, 20), "Searching 9s", {0, 0});
    // With no background drawn, ink is measured against 0, the empty pixel.
    ctrl.SetPaintMode(0);
    ASSERT_FALSE(InkBounds(backend.Snapshot(ctrl), 0).IsEmpty());
    // Empty text followed by Invalidate forces a repaint; the new snapshot must hold nothing but
    // 0.
    ctrl.SetText("", 0, 0);
    ctrl.Invalidate();
    EXPECT_TRUE(InkBounds(backend.Snapshot(ctrl), 0).IsEmpty());
}

TEST_F(DisplayCtrlsTest, UnknownFontOrNoTextDrawsNoText) {
    PaintedTop top(kParent, {200, 100});
    auto& unknown = AddTextCtrl<CShowTextCtrl>(top, Rect::FromXYWH(0, 0, 100, 20), "Nimbrel", {0, 0});
    // This replaces the valid font that AddTextCtrl set, so the test covers switching to a family
    // that cannot be found.
    unknown.SetTextFont("No Such Family Anywhere", 12);
    auto& empty = AddTextCtrl<CShowTextImageCtrl>(top, Rect::FromXYWH(0, 30, 100, 20), "", {0, 0});
    EXPECT_TRUE(InkBounds(backend.Snapshot(unknown), kWhite).IsEmpty());
    EXPECT_TRUE(InkBounds(backend.Snapshot(empty), kWhite).IsEmpty());
}

TEST_F(DisplayCtrlsTest, ImageControlsShowOnlyTheFirstSlice) {
    // Four 3-pixel slices: red, green, blue, black, on a 12 x 4 image.
    const std::string image = skin::test::WritePng(temp, "four.png", {12, 4}, [](int32_t x, int32_t) {
        const Argb colors[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000};
        // x / 3 picks the slice: columns 0–2 are red, 3–5 green, 6–8 blue, 9–11 black.
        return colors[x / 3];
    });
    PaintedTop top(kParent, {100, 100});
    auto& logo = Add<CShowImageCtrl>(top, Rect::FromXYWH(0, 0, 12, 4));
    logo.SetPaintMode(PaintParentBG);
    // The image is split into 4 slices and only slice 0, its red first 3 columns, is shown.
    logo.SetBGImage(image, 4, 0, 0);
    auto& title = AddTextCtrl<CShowTextImageCtrl>(top, Rect::FromXYWH(0, 10, 12, 4), "", {0, 0});
    title.SetBGImage(image, 4, 0, 0);
    for (const CBasicCtrl* ctrl : {static_cast<CBasicCtrl*>(&logo), static_cast<CBasicCtrl*>(&title)}) {
        const platform::Surface shot = backend.Snapshot(*ctrl);
        EXPECT_EQ(shot.Pixel(0, 0), 0xFFFF0000u);
        EXPECT_EQ(shot.Pixel(2, 3), 0xFFFF0000u);
        // Past the 3-pixel slice, the image control (PaintParentBG) shows its parent and the
        // text-image control shows the white fill set by AddTextCtrl.
        EXPECT_EQ(shot.Pixel(3, 0), ctrl == &logo ? kParent : kWhite);
        EXPECT_EQ(shot.Pixel(11, 3), ctrl == &logo ? kParent : kWhite);
    }
}

TEST_F(DisplayCtrlsTest, TextImageWithoutImageShowsBackgroundAndText) {
    PaintedTop top(kParent, {200, 100});
    auto& ctrl = AddTextCtrl<CShowTextImageCtrl>(top, Rect::FromXYWH(15, 32, 100, 15), "Device List", {13, 2});
    // With an empty image path the control keeps its fill and still draws its text.
    ctrl.SetBGImage("", 1, 0, 0);
    const platform::Surface shot = backend.Snapshot(ctrl);
    EXPECT_EQ(shot.Pixel(0, 0), kWhite);
    // Column 12 lies left of the 13-pixel text offset, so it must stay white.
    EXPECT_EQ(shot.Pixel(12, 7), kWhite);
    EXPECT_FALSE(InkBounds(shot, kWhite).IsEmpty());
}

TEST_F(DisplayCtrlsTest, ParentBackgroundShowsThroughOverTheSkin) {
    PaintedTop top(kParent, {100, 100});
    auto& ctrl = Add<CShowTextCtrl>(top, Rect::FromXYWH(20, 20, 30, 10));
    ctrl.SetPaintMode(PaintParentBG);
    // 25,25 lies inside the control at 20,20; the parent colour there shows the control painted
    // nothing over it.
    EXPECT_EQ(backend.Snapshot(top).Pixel(25, 25), kParent);
}

// The caption band: a press whose point lies above parent y 28 drags the top level.
TEST_F(DisplayCtrlsTest, ClicksInTheCaptionBandDragTheParent) {
    struct Case {
        int32_t parentY;
        bool drags;
    };
    // At x 100 each press lands on the title, which covers y 4 to 28. So at 28 the band limit, not
    // the title's extent, is what stops the drag.
    for (const Case c : {Case{27, true}, Case{28, false}, Case{4, true}}) {
        SCOPED_TRACE(c.parentY);
        PaintedTop top(kParent, {328, 245});
        ASSERT_TRUE(top.Create());
        top.Show(true);
        auto& title = Add<CShowTextCtrl>(top, Rect::FromXYWH(30, 4, 270, 25));
        auto& logo = Add<CShowImageCtrl>(top, Rect::FromXYWH(7, 7, 16, 16));
        (void)logo;
        (void)title;
        backend.MouseDown(top, {100, c.parentY});
        EXPECT_EQ(top.IsMoveDragging(), c.drags);
        // The pointer moves 10,5 from the press; a dragged window follows it and ends with its
        // corner at 10,5.
        backend.MouseMove(top, {110, c.parentY + 5});
        // Injected points are client points: a window that followed the pointer has it
        // back at the press point.
        const platform::Point release = c.drags ? platform::Point{100, c.parentY} : platform::Point{110, c.parentY + 5};
        backend.MouseUp(top, release);
        EXPECT_EQ(top.GetRect().left, c.drags ? 10 : 0);
        EXPECT_EQ(top.GetRect().top, c.drags ? 5 : 0);
        EXPECT_FALSE(top.IsMoveDragging());
    }
}

TEST_F(DisplayCtrlsTest, RightClickInTheBandDoesNotDrag) {
    PaintedTop top(kParent, {328, 245});
    ASSERT_TRUE(top.Create());
    top.Show(true);
    Add<CShowTextCtrl>(top, Rect::FromXYWH(30, 4, 270, 25));
    // Only the left button starts a drag; a right press in the same band does not.
    backend.MouseDown(top, {100, 10}, platform::MouseButton::Right);
    EXPECT_FALSE(top.IsMoveDragging());
}

} // namespace
