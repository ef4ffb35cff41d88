#include "platform/gfx/Font.h"

#include "platform/gfx/FontSetup.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/InitGraphics.h"
#include "platform/gfx/Surface.h"
#include "platform/gfx/Text.h"
#include "tests/platform/gfx/PixelAsserts.h"

#include <gtest/gtest.h>
#include <pango/pango.h>

namespace platform {
namespace {

using test::CountPainted;

struct FamilyCase {
    const char* family;
    const char* resolved; // empty: the font is unusable
};

void PrintTo(const FamilyCase& c, std::ostream* out) { *out << '"' << c.family << '"'; }

class FontMappingTest : public testing::TestWithParam<FamilyCase> {};

TEST_P(FontMappingTest, ResolvesToTheMappedOrOwnFamily) {
    ASSERT_TRUE(InitGraphics());
    const Font font(GetParam().family, 12);
    EXPECT_EQ(font.ResolvedFamily(), GetParam().resolved);
    EXPECT_EQ(font.IsUsable(), *GetParam().resolved != '\0');
}

// The system's own configuration sends "宋体" and "SimSun" to Latin fonts, so the CJK
// results also show that the text layer really uses our configuration.
INSTANTIATE_TEST_SUITE_P(
    Families, FontMappingTest,
    testing::Values(FamilyCase{"宋体", "WenQuanYi Micro Hei"}, FamilyCase{"SimSun", "WenQuanYi Micro Hei"},
                    FamilyCase{"NSimSun", "WenQuanYi Micro Hei"}, FamilyCase{"MS Shell Dlg", "DejaVu Sans"},
                    FamilyCase{"Arial", "DejaVu Sans"}, FamilyCase{"DejaVu Sans", "DejaVu Sans"},
                    FamilyCase{"dejavu sans", "DejaVu Sans"}, FamilyCase{"文泉驿微米黑", "WenQuanYi Micro Hei"},
                    FamilyCase{"No Such Family", ""}, FamilyCase{"sans-serif", ""}, FamilyCase{"", ""}));

TEST(FontTest, UnknownFamilyDrawsAndMeasuresNothing) {
    const Font font("Tahoma Imaginary", 12);
    Surface surface(80, 30);
    {
        Graphics graphics(surface);
        graphics.DrawText("Refresh", font, {0, 0, 80, 30}, 0xFF000000);
        graphics.DrawText("Refresh", font, {0, 0, 0, 0}, 0xFF000000);
    }
    EXPECT_EQ(CountPainted(surface), 0);
    EXPECT_EQ(MeasureText("Refresh", font, {5, 5, 0, 0}), RectF{});
    EXPECT_EQ(font.LineHeight(), 0);
}

TEST(FontTest, SizeIsInPixelsAndLineHeightFollowsIt) {
    const Font small("宋体", 12);
    const Font large("宋体", 24);
    EXPECT_EQ(small.Family(), "宋体");
    EXPECT_EQ(small.EmSize(), 12);
    EXPECT_GE(small.LineHeight(), 12);
    EXPECT_LT(small.LineHeight(), 18);
    EXPECT_NEAR(large.LineHeight(), 2 * small.LineHeight(), 1);
    // CJK ideographs are one em wide: a sign that the glyphs come from the CJK family
    // and not from a fallback box.
    EXPECT_NEAR(MeasureText("设备", small, {}).width, 24, 0.5);
}

// The line height is read from the primary font alone; it must stay the height the
// context's metrics give, which text boxes were laid out with.
TEST(FontTest, LineHeightIsTheContextsMetricsHeight) {
    ASSERT_TRUE(InitGraphics());
    for (const char* family : {"宋体", "MS Shell Dlg", "DejaVu Sans"}) {
        for (const double size : {9.0, 12.0, 21.0, 24.5}) {
            const Font font(family, size);
            PangoFontMetrics* metrics = pango_context_get_metrics(gfx_internal::TextContext(), font.Native(), nullptr);
            const double height = double(pango_font_metrics_get_height(metrics)) / PANGO_SCALE;
            pango_font_metrics_unref(metrics);
            EXPECT_DOUBLE_EQ(font.LineHeight(), height) << family << " " << size;
        }
    }
}

TEST(FontTest, ZeroSizeIsUnusable) { EXPECT_FALSE(Font("DejaVu Sans", 0).IsUsable()); }

} // namespace
} // namespace platform
