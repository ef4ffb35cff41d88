#include "platform/ui/headless/HeadlessBackend.h"
#include "platform/ui/x11/X11Backend.h"
#include "tests/skin/LayoutDialogs.h"
#include "tests/skin/SkinTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using platform::Rect;

// The same dialog on the X server and on headless: every pixel inside its shape that
// no text covers must agree.
TEST(SkinX11Test, ScreenMatchesHeadlessWhereNoTextIsDrawn) {
    if (!std::getenv("DISPLAY")) {
        GTEST_SKIP() << "no X display (run under scripts/with-xvfb)";
    }
    skin::test::TempFolder temp;
    skin::test::InstallShippedEnglish(temp);
    auto x11 = platform::x11::CreateX11Backend();
    if (!x11) {
        GTEST_SKIP() << "the X display cannot be opened";
    }
    platform::Backend::Install(std::move(x11));
    platform::Surface screen;
    {
        skin::test::ScreenShotDialog dialog;
        ASSERT_TRUE(skin::test::LoadShippedLook(dialog));
        screen = dialog.ShowAndCapture(std::chrono::milliseconds(300));
    }
    ASSERT_EQ(screen.GetSize(), (platform::Size{328, 245}));

    auto& headless = platform::headless::HeadlessBackend::Install();
    skin::test::LayoutDialog dialog;
    ASSERT_TRUE(skin::test::LoadShippedLook(dialog));
    const platform::Surface shot = headless.Snapshot(dialog);
    const std::vector<Rect> text = skin::test::TextAreas(dialog);
    const platform::Region& shape = *dialog.GetRegion();

    int compared = 0;
    for (int32_t y = 0; y < shot.Height(); ++y) {
        for (int32_t x = 0; x < shot.Width(); ++x) {
            const bool inText = std::any_of(text.begin(), text.end(), [&](const Rect& r) { return r.Contains({x, y}); });
            if (inText || !shape.Contains({x, y})) {
                continue;
            }
            ASSERT_EQ(screen.Pixel(x, y), shot.Pixel(x, y)) << x << "," << y;
            ++compared;
        }
    }
    EXPECT_GT(compared, 15000); // the skin around the controls with text
}

} // namespace
