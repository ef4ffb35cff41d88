// The arithmetic of a compositor's preferred fractional scale: the buffer a window
// is drawn into, what it shows at the logical size, and where a pointer lands.
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Surface.h"
#include "platform/ui/TopLevelWindow.h"
#include "platform/ui/headless/HeadlessBackend.h"
#include "platform/ui/wayland/FractionalScale.h"

#include <gtest/gtest.h>

#include <wayland-util.h>

namespace platform::wayland {
namespace {

constexpr uint32_t kPreferred[] = {150, 180, 210}; // 1.25, 1.5, 1.75
// The main window's size, and one whose sides end on every kind of fraction.
constexpr Size kSizes[] = {{328, 255}, {317, 141}};

TEST(FractionalScale, PreferredScalesComeIn120ths) {
    EXPECT_EQ(ScaleFromPreferred(120), 1.0);
    EXPECT_EQ(ScaleFromPreferred(150), 1.25);
    EXPECT_EQ(ScaleFromPreferred(180), 1.5);
    EXPECT_EQ(ScaleFromPreferred(210), 1.75);
    EXPECT_EQ(ScaleFromPreferred(0), 0.0);
}

// Rounded half away from zero, as the compositor sizes the window on screen; never
// larger than the frame drawn for it, which rounds outward, and short of it by less
// than one pixel, so the copy leaves out at most the partial pixel at the edge.
TEST(FractionalScale, BuffersAreTheLogicalSizeTimesTheScaleRounded) {
    struct Case {
        Size logical;
        double scale;
        Size expected;
    };
    const Case cases[] = {
        {{317, 141}, 1.25, {396, 176}}, // 396.25, 176.25
        {{317, 141}, 1.5, {476, 212}},  // 475.5, 211.5: half goes up
        {{317, 141}, 1.75, {555, 247}}, // 554.75, 246.75
        {{328, 255}, 1.25, {410, 319}}, // 318.75
        {{328, 255}, 1.5, {492, 383}},  // 382.5
        {{328, 255}, 1.75, {574, 446}}, // 446.25
        {{160, 100}, 2, {320, 200}},
    };
    for (const Case& c : cases) {
        const Size buffer = BufferSize(c.logical, c.scale);
        EXPECT_EQ(buffer, c.expected) << c.logical.width << "x" << c.logical.height << " at " << c.scale;
        Surface frame;
        frame.Resize(c.logical, c.scale);
        EXPECT_LE(buffer.width, frame.Width());
        EXPECT_LE(buffer.height, frame.Height());
        EXPECT_GE(buffer.width + 1, frame.Width());
        EXPECT_GE(buffer.height + 1, frame.Height());
    }
}

// The compositor gives the pointer in the window's logical coordinates, to 1/256,
// and only inside the window: over any screen pixel of the window it lands in the
// logical pixel that pixel was drawn for.
TEST(FractionalScale, APointerOverAScreenPixelHitsTheLogicalPixelDrawnThere) {
    for (uint32_t preferred : kPreferred) {
        const double scale = ScaleFromPreferred(preferred);
        for (Size logical : kSizes) {
            const Size buffer = BufferSize(logical, scale);
            int32_t misses = 0;
            for (int32_t pixel = 0; pixel < buffer.width; ++pixel) {
                // The pixel's left edge, middle and last fraction.
                for (double within : {0.0, 0.5, 255.0 / 256}) {
                    const double at = wl_fixed_to_double(wl_fixed_from_double((pixel + within) / scale));
                    if (at >= logical.width) {
                        continue; // the last pixel's part beyond the window's edge
                    }
                    const Point hit = LogicalPixelAt(at, at);
                    const Rect drawn = ScaleOutward(Rect::FromXYWH(hit.x, hit.y, 1, 1), scale);
                    if (hit.x < 0 || hit.x >= logical.width || pixel < drawn.left || pixel >= drawn.right) {
                        ++misses;
                    }
                }
            }
            EXPECT_EQ(misses, 0) << logical.width << " at " << scale;
        }
    }
}

// A scale the compositor prefers once the window is shown: the whole tree is drawn
// again at it, the window keeps its logical size, and a child is drawn where its
// logical rectangle scales to.
TEST(FractionalScale, AWindowGivenAScaleDrawsItsTreeAgainAtIt) {
    headless::HeadlessBackend& backend = headless::HeadlessBackend::Install();
    class Filled : public Window {
    public:
        explicit Filled(Argb colour) : colour_(colour) {}

    protected:
        void OnPaint(Surface& surface) override { Graphics(surface).FillRect(ClientRect(), colour_); }

    private:
        Argb colour_;
    };
    {
        TopLevelWindow top;
        top.Move(Rect::FromXYWH(0, 0, 317, 141));
        top.AddChild(std::make_unique<Filled>(0xFF000000));
        top.Children()[0]->Move({0, 0, 317, 141});
        auto& patch = top.AddChild(std::make_unique<Filled>(0xFFC04020));
        patch.Move({101, 33, 150, 71});
        top.Create();
        top.Show(true);
        backend.Flush();
        for (uint32_t preferred : kPreferred) {
            const double scale = ScaleFromPreferred(preferred);
            top.SetScale(scale);
            backend.Flush();
            EXPECT_EQ(top.GetSize(), (Size{317, 141}));
            const Rect frame = ScaleOutward({0, 0, 317, 141}, scale);
            ASSERT_EQ(top.Frame().GetSize(), (Size{frame.right, frame.bottom})) << scale;
            // The middle of the patch, and the pixels just clear of it.
            const Rect outer = ScaleOutward(patch.GetRect(), scale);
            EXPECT_EQ(top.Frame().Pixel((outer.left + outer.right) / 2, (outer.top + outer.bottom) / 2), 0xFFC04020u)
                << scale;
            for (Point p : {Point{outer.left - 1, outer.top}, Point{outer.right, outer.bottom}}) {
                EXPECT_EQ(top.Frame().Pixel(p.x, p.y), 0xFF000000u) << scale;
            }
            // Where the patch's edges end mid-pixel they blend with what lies under
            // them: nothing there lets the desktop show through.
            for (int32_t y = outer.top; y < outer.bottom; ++y) {
                for (int32_t x = outer.left; x < outer.right; ++x) {
                    ASSERT_EQ(top.Frame().Pixel(x, y) >> 24, 0xFFu) << scale << " at " << x << "," << y;
                }
            }
        }
    }
    Backend::Install(nullptr);
}

} // namespace
} // namespace platform::wayland
