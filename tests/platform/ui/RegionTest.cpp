#include "UiTestSupport.h"

#include "platform/ui/Region.h"

namespace platform::testing {
namespace {

using Log = std::vector<std::string>;

// The rounded top corners of the main window: 5, 3, 2 and 1 pixels cut from each
// side of rows 0 to 3 of a 328-pixel-wide window.
Region RoundedTop(Size size) {
    Region region(size);
    const int32_t cuts[] = {5, 3, 2, 1};
    for (int32_t y = 0; y < 4; ++y) {
        region.Toggle(Rect::FromXYWH(0, y, cuts[y], 1));
        region.Toggle(Rect::FromXYWH(size.width - cuts[y], y, cuts[y], 1));
    }
    return region;
}

TEST(RegionTest, ContainsFollowsSetAndToggle) {
    const Region region = RoundedTop({328, 245});
    const struct {
        Point p;
        bool inside;
    } cases[] = {{{0, 0}, false},   {{4, 0}, false},    {{5, 0}, true},    {{2, 1}, false},   {{3, 1}, true},
                 {{0, 3}, false},   {{1, 3}, true},     {{0, 4}, true},    {{323, 0}, false}, {{322, 0}, true},
                 {{327, 3}, false}, {{327, 244}, true}, {{328, 0}, false}, {{-1, 5}, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(region.Contains(c.p), c.inside) << c.p.x << "," << c.p.y;
    }
}

TEST(RegionTest, RectsCoverExactlyTheInsidePixelsAndMergeEqualRows) {
    const Region region = RoundedTop({328, 245});
    const std::vector<Rect> rects = region.ToRects();
    EXPECT_EQ(rects.size(), 5u) << "four short rows and one tall block";
    EXPECT_EQ(Region::FromRects(region.GetSize(), rects), region);
    EXPECT_EQ(rects.back(), (Rect{0, 4, 328, 245}));

    EXPECT_TRUE(Region({10, 10}, false).ToRects().empty());
    EXPECT_EQ(Region({10, 10}).ToRects(), (std::vector<Rect>{{0, 0, 10, 10}}));
}

TEST(RegionTest, ToggleTwiceRestoresAndRectsAreClipped) {
    Region region({8, 8});
    region.Toggle({-5, -5, 3, 3});
    EXPECT_FALSE(region.Contains({2, 2}));
    EXPECT_TRUE(region.Contains({3, 3}));
    region.Toggle({-5, -5, 3, 3});
    EXPECT_EQ(region, Region({8, 8}));
}

class ShapeAndMoveTest : public HeadlessTest {};

TEST_F(ShapeAndMoveTest, ClicksOutsideTheRegionDoNotReachTheWindow) {
    Log log;
    auto top = MakeTopLevel({328, 245});
    AddProbe(*top, "bg", log, top->ClientRect());
    top->SetRegion(RoundedTop(top->GetSize()));
    log.clear();
    backend->Click(*top, {1, 1});
    EXPECT_TRUE(log.empty());
    backend->Click(*top, {5, 0});
    EXPECT_EQ(log.back(), "bg:up 5,0");
    top->SetRegion(std::nullopt);
    EXPECT_FALSE(backend->StateOf(*top).shaped);
}

// A hidden window's shape reaches the window system when it shows, as the last one
// set: a dialog is shaped for its template size and again for its layout's before.
TEST_F(ShapeAndMoveTest, AHiddenWindowIsShapedWhenItShows) {
    auto top = MakeTopLevel({328, 245});
    top->Show(false);
    top->SetRegion(RoundedTop(top->GetSize()));
    EXPECT_FALSE(backend->StateOf(*top).shaped);
    top->Show(true);
    EXPECT_TRUE(backend->StateOf(*top).shaped);
    top->Show(false);
    top->SetRegion(std::nullopt);
    top->Show(true);
    EXPECT_FALSE(backend->StateOf(*top).shaped) << "the shape cleared while hidden must not stay";
}

// Starts a move when pressed in the band above y = 28, as the borderless dialog does.
class Caption : public Window {
protected:
    void OnMouseDown(const Event& e) override {
        if (e.point.y < 28) {
            Root()->BeginMoveDrag();
        }
    }
};

TEST_F(ShapeAndMoveTest, CaptionDragMovesTheWindowWithThePointerUntilRelease) {
    auto top = MakeTopLevel({200, 100}); // at (100, 50)
    auto& caption = top->AddChild(std::make_unique<Caption>());
    caption.Move(top->ClientRect());

    backend->MouseDown(*top, {10, 27});
    ASSERT_TRUE(top->IsMoveDragging());
    EXPECT_TRUE(backend->StateOf(*top).pointerGrabbed);
    backend->MouseMove(*top, {40, 7}); // pointer moved by (30, -20) on screen
    EXPECT_EQ(top->GetRect(), Rect::FromXYWH(130, 30, 200, 100));
    EXPECT_EQ(backend->StateOf(*top).bounds, top->GetRect());
    top->HandleConfigure(Rect::FromXYWH(100, 50, 200, 100)); // a late notice of the old place
    EXPECT_EQ(top->GetRect(), Rect::FromXYWH(130, 30, 200, 100));
    backend->MouseUp(*top, {10, 27});
    EXPECT_FALSE(top->IsMoveDragging());
    EXPECT_FALSE(backend->StateOf(*top).pointerGrabbed);

    backend->MouseDown(*top, {10, 28});
    EXPECT_FALSE(top->IsMoveDragging());
}

} // namespace
} // namespace platform::testing
