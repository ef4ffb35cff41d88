/*
 * Tests how a window tree is composed into its top level's frame. A blue background fills the
 * client area, a red child sits on it, and a green grandchild reaches past red's right edge. The
 * tests check colours and clipping, paint counts and presents, the presented dirty rects, surface
 * reuse, a child that shows its parent's pixels, region-cut snapshots and PNG output. Every
 * piecewise update must leave the same frame that a full compose would produce.
 */
#include "UiTestSupport.h"

#include "platform/ui/Compose.h"

#include <filesystem>

namespace platform::testing {
namespace {

using Log = std::vector<std::string>;

constexpr Argb kBlue = 0xFF0000FF, kRed = 0xFFFF0000, kGreen = 0xFF00FF00;

// A control that shows its parent's pixels through, as the skinned transparent
// controls do, with one dark dot of its own at (0, 0).
class SeeThrough : public Window {
protected:
    void OnPaint(Surface& surface) override {
        // The parent's pixels go in first, so the dot drawn next sits on top of them.
        CopyParentPixels(surface);
        Graphics g(surface);
        g.FillRect({0, 0, 1, 1}, 0xFF101010);
    }
};

class PaintTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        top = MakeTopLevel({100, 60});
        auto& background = AddProbe(*top, "bg", log, top->ClientRect(), kBlue);
        bg = &background;
        // In top-level coordinates red covers x and y from 10 to 30. Green, at (15, 5) inside red,
        // starts at (25, 15).
        red = &AddProbe(background, "red", log, Rect::FromXYWH(10, 10, 20, 20), kRed);
        // Reaches 10 pixels past red's right edge: that part is clipped away.
        green = &AddProbe(*red, "green", log, Rect::FromXYWH(15, 5, 15, 5), kGreen);
    }

    Log log;
    std::unique_ptr<TopLevelWindow> top;
    Probe* bg = nullptr;
    Probe* red = nullptr;
    Probe* green = nullptr;
};

TEST_F(PaintTest, ChildrenAreComposedOverTheirParentsAndClippedToThem) {
    const Surface shot = backend->Snapshot(*top);
    const struct {
        Point at;
        Argb color;
    } expected[] = {{{0, 0}, kBlue},    {{10, 10}, kRed},   {{29, 29}, kRed},  {{30, 30}, kBlue},
                    {{25, 15}, kGreen}, {{29, 19}, kGreen}, {{30, 15}, kBlue}, {{99, 59}, kBlue}};
    for (const auto& e : expected) {
        EXPECT_EQ(shot.Pixel(e.at.x, e.at.y), e.color) << e.at.x << "," << e.at.y;
        EXPECT_EQ(top->Frame().Pixel(e.at.x, e.at.y), e.color) << "the frame on screen matches the snapshot";
    }
    // A child's snapshot holds only its own 20-pixel-wide surface, with its children in its own
    // coordinates.
    const Surface child = backend->Snapshot(*red);
    EXPECT_EQ(child.Width(), 20);
    EXPECT_EQ(child.Pixel(15, 5), kGreen);
    EXPECT_EQ(child.Pixel(0, 0), kRed);
}

TEST_F(PaintTest, HiddenChildIsLeftOutOfTheFrame) {
    red->Show(false);
    // Flush applies the pending hide and composes again, so bg's blue shows where red was.
    backend->Flush();
    EXPECT_EQ(top->Frame().Pixel(15, 15), kBlue);
    red->Show(true);
    backend->Flush();
    EXPECT_EQ(top->Frame().Pixel(15, 15), kRed);
}

TEST_F(PaintTest, InvalidateRepaintsTheWindowAndItsChildrenOnlyAndPresentsOnce) {
    backend->Flush();
    const int presents = backend->StateOf(*top).presents;
    red->Invalidate();
    backend->Flush();
    // Invalidating red repaints red and its child green but not its parent bg: counts go from 1,
    // 1, 1 to 1, 2, 2.
    EXPECT_EQ((std::vector<int>{bg->paints, red->paints, green->paints}), (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(backend->StateOf(*top).presents, presents + 1);
    backend->Flush();
    EXPECT_EQ(backend->StateOf(*top).presents, presents + 1) << "nothing invalid, nothing presented";
}

TEST_F(PaintTest, OnlyWhatChangedIsComposedAndPresented) {
    backend->Flush();
    const auto presented = [&] { return backend->StateOf(*top).lastPresented; };
    EXPECT_EQ(presented(), top->ClientRect()) << "the first frame is whole";
    green->Invalidate();
    backend->Flush();
    // The rect keeps green's full width of 15 (x from 25 to 40) rather than stopping at red's edge
    // at 30.
    EXPECT_EQ(presented(), Rect::FromXYWH(25, 15, 15, 5)) << "a grandchild, in the top level's coordinates";
    red->Invalidate();
    green->Invalidate();
    backend->Flush();
    // Red (10 to 30) joined with green (25 to 40) horizontally, and both within 10 to 30
    // vertically, gives (10, 10, 30, 20).
    EXPECT_EQ(presented(), Rect::FromXYWH(10, 10, 30, 20)) << "the union, not the window's clip";

    // A move uncovers its old place; a hidden window leaves its place to the parent.
    red->Move(Rect::FromXYWH(50, 30, 20, 20));
    backend->Flush();
    // The old place (10, 10)-(30, 30) joined with the new one (50, 30)-(70, 50) gives (10, 10, 60,
    // 40).
    EXPECT_EQ(presented(), Rect::FromXYWH(10, 10, 60, 40));
    EXPECT_EQ(top->Frame().Pixel(15, 15), kBlue);
    EXPECT_EQ(top->Frame().Pixel(55, 35), kRed);
    red->Show(false);
    backend->Flush();
    EXPECT_EQ(presented(), Rect::FromXYWH(50, 30, 20, 20));
    EXPECT_EQ(top->Frame().Pixel(55, 35), kBlue);
    // Whatever was sent piecewise, the frame equals one composed from scratch.
    Surface whole(100, 60);
    // Composes the whole tree into a fresh surface to compare with the frame built up piecewise.
    ComposeWindow(*top, whole, {0, 0}, top->ClientRect());
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(top->Frame().Pixel(x, y), whole.Pixel(x, y)) << x << "," << y;
}

TEST_F(PaintTest, RepaintIsImmediate) {
    backend->Flush();
    green->Repaint();
    // Repaint paints at once, without a Flush, so green's count rises from 1 to 2.
    EXPECT_EQ(green->paints, 2);
}

TEST_F(PaintTest, RepaintKeepsTheSurfaceWhileTheSizeStays) {
    backend->Flush();
    const Surface* surface = red->PaintedSurface();
    const uint8_t* pixels = surface->Data();
    const uint8_t* frame = top->Frame().Data();
    red->Repaint();
    top->Repaint();
    // Repainting at the same size reuses the surface object and its pixel buffer, and the frame
    // keeps its buffer too.
    EXPECT_EQ(red->PaintedSurface(), surface);
    EXPECT_EQ(red->PaintedSurface()->Data(), pixels);
    EXPECT_EQ(top->Frame().Data(), frame);

    red->Move(Rect::FromXYWH(10, 10, 25, 20));
    red->Update();
    // A change of width replaces the surface with one of the new width.
    EXPECT_EQ(red->PaintedSurface()->Width(), 25);
}

TEST_F(PaintTest, WindowShowsItsParentsPaintedPixelsUnderIt) {
    auto& glass = red->AddChild(std::make_unique<SeeThrough>());
    // In top-level coordinates the glass covers x 22 to 26 and y 12 to 16. (22, 12) is its dot.
    // (25, 15) lies on green's corner but shows red, because only red's own painting is copied.
    // (28, 17) lies outside the glass and shows green.
    glass.Move(Rect::FromXYWH(12, 2, 5, 5)); // over red and a corner of green
    const Surface shot = backend->Snapshot(*top);
    EXPECT_EQ(shot.Pixel(22, 12), 0xFF101010u);
    EXPECT_EQ(shot.Pixel(24, 13), kRed);
    EXPECT_EQ(shot.Pixel(25, 15), kRed) << "the parent's own painting shows, not its other children";
    EXPECT_EQ(shot.Pixel(28, 17), kGreen);
}

TEST_F(PaintTest, SnapshotCutsTheRegionAndWritesPng) {
    Region region(top->GetSize());
    region.Set(Rect::FromXYWH(0, 0, 3, 1), false);
    top->SetRegion(region);
    EXPECT_TRUE(backend->StateOf(*top).shaped);
    const Surface shot = backend->Snapshot(*top);
    // The three cleared pixels of row 0 come out as zero in the snapshot; (3, 0) is the first
    // pixel kept.
    EXPECT_EQ(shot.Pixel(2, 0), 0u);
    EXPECT_EQ(shot.Pixel(3, 0), kBlue);

    // The PNG is written to the test temp directory and removed once its size is checked.
    const auto path = std::filesystem::path(::testing::TempDir()) / "ui-snapshot.png";
    ASSERT_TRUE(backend->SavePng(*red, path.string()));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    std::filesystem::remove(path);
}

} // namespace
} // namespace platform::testing
