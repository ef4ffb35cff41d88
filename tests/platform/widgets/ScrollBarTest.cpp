/*
 * Tests the scroll bar in two layers: the free functions that clamp the position, lay out arrows,
 * track and thumb, and map a dragged offset back to a position; then a live vertical bar at the
 * top level's origin that is clicked, dragged and keyed. The bar only reports: it sends WM_VSCROLL
 * or WM_HSCROLL codes to its parent, which RecordingWindow records, and it never moves its own
 * position in response. Most geometry uses a 16 x 200 bar with range 0..99 and a page of 10, which
 * gives 16-pixel arrows, a 168-pixel track, a 16-pixel thumb and 152 pixels of travel for 90
 * positions.
 */
#include "platform/widgets/ScrollBar.h"

#include "tests/platform/widgets/ControlTestSupport.h"

#include "platform/gfx/Surface.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using testing::RecordingWindow;
using Msg = RecordingWindow::Message;

TEST(ScrollBarLayout, LargestPositionLeavesTheLastPageInView) {
    struct Case {
        ScrollInfo info;
        int32_t expected;
    };
    // The largest position is max - page + 1: 99 - 10 + 1 = 90 and 300 - 164 + 1 = 137. A page of
    // 0 allows every position up to max, and a page as large as the range leaves only the minimum.
    const Case cases[] = {
        {{0, 99, 10, 0, 0}, 90}, {{0, 300, 164, 0, 0}, 137}, {{0, 99, 0, 0, 0}, 99}, // no page: every position
        {{0, 99, 100, 0, 0}, 0},                                                     // the page holds the whole range
        {{10, 20, 5, 0, 0}, 16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MaxScrollPosition(c.info), c.expected) << c.info.max << "/" << c.info.page;
    }
}

TEST(ScrollBarLayout, ThumbFollowsThePositionInsideTheTrack) {
    const Size size{16, 200};
    const ScrollInfo info{0, 99, 10, 0, 0};
    const ScrollBarParts top = LayoutScrollBar(ScrollOrientation::Vertical, size, info, 0);
    EXPECT_EQ(top.lineUp, (Rect{0, 0, 16, 16}));
    EXPECT_EQ(top.lineDown, (Rect{0, 184, 16, 200}));
    EXPECT_EQ(top.track, (Rect{0, 16, 16, 184}));
    ASSERT_TRUE(top.hasThumb);
    // At position 90 the thumb sits at the end of the track, and 500 is clamped to the same place.
    // Horizontally, 45 of 90 positions is 76 of 152 pixels, so the thumb starts at 16 + 76 = 92.
    EXPECT_EQ(top.thumb, (Rect{0, 16, 16, 32})); // 168 * 10 / 100 pixels long
    EXPECT_EQ(LayoutScrollBar(ScrollOrientation::Vertical, size, info, 90).thumb, (Rect{0, 168, 16, 184}));
    EXPECT_EQ(LayoutScrollBar(ScrollOrientation::Vertical, size, info, 500).thumb, (Rect{0, 168, 16, 184}));
    EXPECT_EQ(LayoutScrollBar(ScrollOrientation::Horizontal, {200, 16}, info, 45).thumb, (Rect{92, 0, 108, 16}));

    // A tiny page still gets a thumb that can be grabbed.
    EXPECT_EQ(LayoutScrollBar(ScrollOrientation::Vertical, size, {0, 9999, 1, 0, 0}, 0).thumb.Height(),
              ScrollBar::kMinThumb);
}

TEST(ScrollBarLayout, NoThumbWithoutSomethingToScrollOrRoomForIt) {
    EXPECT_FALSE(LayoutScrollBar(ScrollOrientation::Vertical, {16, 200}, {0, 99, 100, 0, 0}, 0).hasThumb);
    EXPECT_FALSE(LayoutScrollBar(ScrollOrientation::Vertical, {16, 200}, {0, 0, 0, 0, 0}, 0).hasThumb);
    // Twenty pixels cannot hold two 16-pixel arrows, so each arrow gets half and no track is left.
    const ScrollBarParts squeezed = LayoutScrollBar(ScrollOrientation::Vertical, {16, 20}, {0, 99, 10, 0, 0}, 0);
    EXPECT_FALSE(squeezed.hasThumb);
    EXPECT_EQ(squeezed.lineUp, (Rect{0, 0, 16, 10}));
    EXPECT_EQ(squeezed.lineDown, (Rect{0, 10, 16, 20}));
}

TEST(ScrollBarLayout, DraggedOffsetMapsBackToPositions) {
    const ScrollInfo info{0, 99, 10, 0, 0}; // 152 pixels of travel for 90 positions
    EXPECT_EQ(PositionFromThumbOffset(ScrollOrientation::Vertical, {16, 200}, info, 0), 0);
    // 76 is half of 152, so it maps to 45. Offsets below 0 or above 152 are clamped to 0 and 90.
    EXPECT_EQ(PositionFromThumbOffset(ScrollOrientation::Vertical, {16, 200}, info, 76), 45);
    EXPECT_EQ(PositionFromThumbOffset(ScrollOrientation::Vertical, {16, 200}, info, 152), 90);
    EXPECT_EQ(PositionFromThumbOffset(ScrollOrientation::Vertical, {16, 200}, info, 400), 90);
    EXPECT_EQ(PositionFromThumbOffset(ScrollOrientation::Vertical, {16, 200}, info, -30), 0);
}

TEST(ScrollBarValues, PositionAndPageStayInsideTheRange) {
    ScrollBar bar(ScrollOrientation::Vertical);
    bar.SetRange(0, 300);
    bar.SetPage(164);
    // SetPosition returns the clamped value, and the track position follows it.
    EXPECT_EQ(bar.SetPosition(500), 137);
    EXPECT_EQ(bar.SetPosition(-5), 0);
    EXPECT_EQ(bar.SetPosition(60), 60);
    EXPECT_EQ(bar.Info().trackPosition, 60);
    // The page is cut down to the 301 positions in the range; then the largest position is 0, so
    // the position drops to 0.
    bar.SetPage(1000);
    EXPECT_EQ(bar.Info().page, 301);
    EXPECT_EQ(bar.Position(), 0);
    // A maximum below the minimum is raised to it, and the position is clamped up to 10.
    bar.SetRange(10, 5);
    EXPECT_EQ(bar.Info().max, 10);
    EXPECT_EQ(bar.Position(), 10);
}

class ScrollBarInput : public testing::ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        bar = &top->AddChild(std::make_unique<ScrollBar>(ScrollOrientation::Vertical));
        // At the top level's origin, so click points are also the bar's own coordinates.
        bar->Move(Rect::FromXYWH(0, 0, 16, 200));
        bar->SetRange(0, 99);
        bar->SetPage(10);
        backend->Flush();
    }
    std::vector<Msg> Take() { return std::exchange(top->messages, {}); }

    ScrollBar* bar = nullptr;
};

TEST_F(ScrollBarInput, ArrowsAndTrackSendLineAndPageCodes) {
    bar->SetPosition(50); // thumb at 100 .. 116
    struct Case {
        Point at;
        int code;
    };
    // At position 50 the thumb starts 152 * 50 / 90 = 84 pixels into the track, at 100. y 40 is
    // above it (page up) and y 150 below it (page down). Each click sends its code and then
    // SB_ENDSCROLL, both with the position 50.
    const Case cases[] = {{{8, 8}, SB_LINEUP}, {{8, 192}, SB_LINEDOWN}, {{8, 40}, SB_PAGEUP}, {{8, 150}, SB_PAGEDOWN}};
    for (const Case& c : cases) {
        backend->Click(*top, c.at);
        EXPECT_EQ(Take(), (std::vector<Msg>{{WM_VSCROLL, c.code, 50}, {WM_VSCROLL, SB_ENDSCROLL, 50}})) << c.at.y;
    }
    // The bar leaves moving to its owner.
    EXPECT_EQ(bar->Position(), 50);
}

// Glyph pixels in each line of box across the axis, from the track's start to its end.
std::vector<int> GlyphWidths(const Surface& shot, const Rect& box, ScrollOrientation orientation) {
    std::vector<int> widths;
    const bool vertical = orientation == ScrollOrientation::Vertical;
    for (int32_t along = vertical ? box.top : box.left; along < (vertical ? box.bottom : box.right); ++along) {
        int count = 0;
        for (int32_t across = vertical ? box.left : box.top; across < (vertical ? box.right : box.bottom); ++across) {
            const Argb pixel = vertical ? shot.Pixel(across, along) : shot.Pixel(along, across);
            // Compares the packed RGB value as one number against 0x808080.
            count += (pixel & 0xFFFFFF) < 0x808080; // the glyph is the only dark colour
        }
        // Lines with no glyph pixels are skipped, so the widths run only over the arrow shape.
        if (count > 0)
            widths.push_back(count);
    }
    return widths;
}

TEST_F(ScrollBarInput, ArrowsPointAwayFromTheTrack) {
    for (const ScrollOrientation orientation : {ScrollOrientation::Vertical, ScrollOrientation::Horizontal}) {
        ScrollBar& b = top->AddChild(std::make_unique<ScrollBar>(orientation));
        const Size size = orientation == ScrollOrientation::Vertical ? Size{16, 200} : Size{200, 16};
        b.Move(Rect::FromXYWH(100, 50, size.width, size.height));
        b.SetRange(0, 99);
        b.SetPage(10);
        const Surface shot = backend->Snapshot(b);
        // The snapshot is in the bar's own coordinates, so laying out at the origin locates the
        // arrows in it.
        const ScrollBarParts parts = LayoutScrollBar(orientation, size, b.Info(), 0);
        const std::vector<int> start = GlyphWidths(shot, parts.lineUp, orientation);
        const std::vector<int> end = GlyphWidths(shot, parts.lineDown, orientation);
        // At least two lines are needed to compare the first width with the last.
        ASSERT_GE(start.size(), 2u);
        ASSERT_GE(end.size(), 2u);
        // Up (left) narrows towards the bar's start, down (right) towards its end.
        EXPECT_LT(start.front(), start.back()) << int(orientation);
        EXPECT_GT(end.front(), end.back()) << int(orientation);
    }
}

TEST_F(ScrollBarInput, HeldArrowRepeatsUntilReleased) {
    backend->MouseDown(*top, {8, 192});
    // The press sends one line-down message, and the repeat delay and then one interval add one
    // each, three in all.
    backend->Advance(ScrollBar::kRepeatDelay);
    backend->Advance(ScrollBar::kRepeatInterval);
    EXPECT_EQ(Take().size(), 3u);
    // Off the arrow nothing repeats; back on it, it does again.
    backend->MouseMove(*top, {8, 100});
    backend->Advance(ScrollBar::kRepeatInterval * 3);
    EXPECT_TRUE(Take().empty());
    backend->MouseMove(*top, {8, 192});
    backend->Advance(ScrollBar::kRepeatInterval);
    EXPECT_EQ(Take().size(), 1u);
    backend->MouseUp(*top, {8, 192});
    // Release sends only SB_ENDSCROLL, and the long wait after it shows that the repeating has
    // stopped.
    EXPECT_EQ(Take(), (std::vector<Msg>{{WM_VSCROLL, SB_ENDSCROLL, 0}}));
    backend->Advance(ScrollBar::kRepeatDelay * 2);
    EXPECT_TRUE(Take().empty());
}

TEST_F(ScrollBarInput, DraggingTheThumbTracksThenSetsThePosition) {
    // Grabbing 8 pixels into the thumb keeps that offset: at y 100 the thumb's top is at 92, which
    // is 76 pixels into the track and maps to position 45.
    backend->MouseDown(*top, {8, 24}); // the thumb spans 16 .. 32
    backend->MouseMove(*top, {8, 100});
    EXPECT_EQ(bar->Info().trackPosition, 45);
    backend->MouseMove(*top, {8, 500}); // past the end: the last position
    backend->MouseUp(*top, {8, 500});
    // Release repeats the last tracked position as SB_THUMBPOSITION; SB_ENDSCROLL carries the
    // bar's own position, which is still 0.
    EXPECT_EQ(Take(), (std::vector<Msg>{{WM_VSCROLL, SB_THUMBTRACK, 45},
                                        {WM_VSCROLL, SB_THUMBTRACK, 90},
                                        {WM_VSCROLL, SB_THUMBPOSITION, 90},
                                        {WM_VSCROLL, SB_ENDSCROLL, 0}}));
    EXPECT_EQ(bar->Info().trackPosition, 0); // the owner did not move it
}

TEST_F(ScrollBarInput, HorizontalBarSendsHorizontalMessages) {
    auto& hbar = top->AddChild(std::make_unique<ScrollBar>(ScrollOrientation::Horizontal));
    hbar.Move(Rect::FromXYWH(50, 250, 200, 16));
    hbar.SetRange(0, 99);
    hbar.SetPage(10);
    // In the bar's coordinates this is (195, 8), inside the right arrow at 184..200.
    backend->Click(*top, {245, 258});
    EXPECT_EQ(Take().front(), (Msg{WM_HSCROLL, SB_LINEDOWN, 0}));
}

TEST_F(ScrollBarInput, KeysOnlyOnAFocusableBar) {
    top->SetFocus();
    backend->Click(*top, {8, 8});
    // A bar that cannot take focus leaves the focus where it was.
    EXPECT_TRUE(top->HasFocus()); // the click handed the focus back
    // Discards the arrow click's messages so that only the key messages are compared.
    Take();
    bar->SetFocusable(true);
    backend->Click(*top, {8, 8});
    EXPECT_TRUE(bar->HasFocus());
    Take();
    backend->KeyPress(*top, Key::Home);
    backend->KeyPress(*top, Key::End);
    // Home and End send SB_TOP and SB_BOTTOM, each followed by SB_ENDSCROLL.
    EXPECT_EQ(Take(), (std::vector<Msg>{{WM_VSCROLL, SB_TOP, 0},
                                        {WM_VSCROLL, SB_ENDSCROLL, 0},
                                        {WM_VSCROLL, SB_BOTTOM, 0},
                                        {WM_VSCROLL, SB_ENDSCROLL, 0}}));
}

TEST_F(ScrollBarInput, PaintsThumbApartFromTrack) {
    // At position 90 the thumb spans 168..184, so y 176 is on the thumb while y 30 and y 100 are
    // bare track.
    bar->SetPosition(90);
    const Surface shot = backend->Snapshot(*bar);
    EXPECT_NE(shot.Pixel(8, 176), shot.Pixel(8, 100)); // thumb vs. track
    EXPECT_EQ(shot.Pixel(8, 30), shot.Pixel(8, 100));
    bar->Show(false);
    backend->Flush();
    // A hidden bar takes no clicks, so the arrow sends nothing.
    backend->Click(*top, {8, 8});
    EXPECT_TRUE(Take().empty());
}

} // namespace
} // namespace platform
