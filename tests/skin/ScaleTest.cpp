#include "tests/skin/LayoutDialogs.h"
#include "tests/skin/SkinTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace {

using platform::Rect;
using platform::Surface;

// Pixel blocks of scale x scale (rounded down) that are not all one colour, in area.
int MixedBlocks(const Surface& shot, const Rect& area, int block) {
    int mixed = 0;
    for (int32_t y = area.top; y + block <= area.bottom; y += block) {
        for (int32_t x = area.left; x + block <= area.right; x += block) {
            bool uniform = true;
            for (int dy = 0; dy < block && uniform; ++dy)
                for (int dx = 0; dx < block && uniform; ++dx)
                    uniform = shot.Pixel(x + dx, y + dy) == shot.Pixel(x, y);
            mixed += !uniform;
        }
    }
    return mixed;
}

bool FlatAround(const Surface& shot, int32_t x, int32_t y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (shot.Pixel(x + dx, y + dy) != shot.Pixel(x, y))
                return false;
    return true;
}

class ScaleTest : public skin::test::HeadlessTest {
protected:
    struct Look {
        Surface shot;
        std::map<int32_t, Rect> controls;
        std::vector<Rect> textAreas;
    };
    // The shipped English window made and painted at scale.
    Look Open(double scale) {
        backend.SetScale(scale);
        skin::test::LayoutDialog dialog;
        EXPECT_TRUE(dialog.LoadLayoutRelative(skin::test::kLayoutRelativePath, skin::test::kMainDialogID,
                                              skin::test::kLayoutGroup));
        dialog.Create();
        dialog.Show(true);
        Look look{backend.Snapshot(dialog), {}, skin::test::TextAreas(dialog)};
        for (const auto& child : dialog.Children())
            look.controls[child->Id()] = child->GetRect();
        EXPECT_EQ(dialog.GetSize(), (platform::Size{328, 245})) << "the layout stays logical";
        EXPECT_EQ(backend.StateOf(dialog).bounds.Width(), 328);
        return look;
    }
};

TEST_F(ScaleTest, TheWindowGrowsWithTheScaleAndTextIsDrawnAtIt) {
    skin::test::InstallShippedEnglish(temp);
    const Look base = Open(1);
    ASSERT_EQ(base.shot.GetSize(), (platform::Size{328, 245}));
    for (double scale : {1.5, 2.0}) {
        SCOPED_TRACE(scale);
        const Look look = Open(scale);
        EXPECT_EQ(look.shot.GetSize(),
                  (platform::Size{int32_t(std::ceil(328 * scale)), int32_t(std::ceil(245 * scale))}));
        EXPECT_EQ(look.controls, base.controls) << "controls keep their logical places and sizes";

        // Flat parts of the skin keep their colours where they land.
        int compared = 0, differing = 0;
        for (int32_t y = 1; y < 244; ++y) {
            for (int32_t x = 1; x < 327; ++x) {
                if (!FlatAround(base.shot, x, y))
                    continue;
                ++compared;
                differing +=
                    look.shot.Pixel(int32_t((x + 0.5) * scale), int32_t((y + 0.5) * scale)) != base.shot.Pixel(x, y);
            }
        }
        EXPECT_GT(compared, 20000);
        EXPECT_EQ(differing, 0);
    }
    // At 2x, text is laid out again at the larger size, not a doubled 1x picture:
    // a doubled picture has no 2 x 2 block of two colours.
    const Look doubled = Open(2);
    int mixed = 0;
    for (const Rect& area : doubled.textAreas)
        mixed += MixedBlocks(doubled.shot, Rect{area.left * 2, area.top * 2, area.right * 2, area.bottom * 2}, 2);
    EXPECT_GT(mixed, 100);
}

} // namespace
