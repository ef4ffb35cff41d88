#include "platform/ui/headless/HeadlessBackend.h"
#include "platform/ui/x11/X11Backend.h"
#include "tests/skin/LayoutDialogs.h"
#include "tests/skin/SkinTestSupport.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

using platform::Rect;

// What a depth-24 window shows of a pixel: its premultiplied colour, opaque. Scaled
// skin art has partly transparent pixels along the window's edge.
platform::Argb OnScreen(platform::Argb argb) {
    const uint32_t alpha = argb >> 24;
    auto channel = [&](int shift) { return (((argb >> shift) & 0xFF) * alpha + 127) / 255 << shift; };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

struct ScreenLook {
    platform::Surface screen;
    std::vector<Rect> text; // logical
};

// The same dialog on the X server and on headless at the scale the server's settings
// give: every pixel inside its shape that no text covers must agree. Returns the
// screen's picture and where the text is.
ScreenLook CompareWithHeadless(double scale) {
    skin::test::TempFolder temp;
    skin::test::InstallShippedEnglish(temp);
    auto x11 = platform::x11::CreateX11Backend();
    EXPECT_NE(x11, nullptr);
    if (!x11) {
        return {};
    }
    EXPECT_EQ(x11->Scale(), scale);
    platform::Backend::Install(std::move(x11));
    platform::Surface screen;
    {
        skin::test::ScreenShotDialog dialog;
        EXPECT_TRUE(skin::test::LoadShippedLook(dialog));
        screen = dialog.ShowAndCapture(std::chrono::milliseconds(300));
    }
    EXPECT_EQ(screen.GetSize(), (platform::Size{int32_t(328 * scale), int32_t(245 * scale)}));

    auto& headless = platform::headless::HeadlessBackend::Install();
    headless.SetScale(scale);
    skin::test::LayoutDialog dialog;
    EXPECT_TRUE(skin::test::LoadShippedLook(dialog));
    const platform::Surface shot = headless.Snapshot(dialog);
    const std::vector<Rect> text = skin::test::TextAreas(dialog);
    const platform::Region& shape = *dialog.GetRegion();
    int compared = 0, differing = 0;
    for (int32_t y = 0; y < shot.Height(); ++y) {
        for (int32_t x = 0; x < shot.Width(); ++x) {
            const platform::Point logical{int32_t(x / scale), int32_t(y / scale)};
            const bool inText =
                std::any_of(text.begin(), text.end(), [&](const Rect& r) { return r.Contains(logical); });
            if (inText || !shape.Contains(logical)) {
                continue;
            }
            differing += screen.Pixel(x, y) != OnScreen(shot.Pixel(x, y));
            ++compared;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(compared, 15000 * scale * scale); // the skin around the controls with text
    return {std::move(screen), text};
}

class SkinX11Test : public testing::Test {
protected:
    // Held for the whole suite: Xvfb resets, forgets its resources and refuses
    // connections for a moment, each time its last client leaves.
    static void SetUpTestSuite() { keeper_ = std::getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr; }
    static void TearDownTestSuite() {
        if (keeper_) {
            XCloseDisplay(keeper_);
            keeper_ = nullptr;
        }
    }
    void SetUp() override {
        if (!keeper_) {
            GTEST_SKIP() << "no X display (run under scripts/with-xvfb)";
        }
        // The desktop's settings decide here, not the environment of whoever runs the tests.
        unsetenv("NIMBREL_SCALE");
        unsetenv("GDK_SCALE");
    }
    void TearDown() override {
        if (keeper_) {
            XDeleteProperty(keeper_, DefaultRootWindow(keeper_), ResourceManager());
            XSync(keeper_, False);
        }
    }
    // Sets the X resources of the server's screen, as xrdb does.
    static void SetServerResources(const std::string& text) {
        XChangeProperty(keeper_, DefaultRootWindow(keeper_), ResourceManager(), XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
        XSync(keeper_, False);
    }

private:
    static Atom ResourceManager() { return XInternAtom(keeper_, "RESOURCE_MANAGER", False); }
    static inline Display* keeper_ = nullptr;
};

TEST_F(SkinX11Test, ScreenMatchesHeadlessWhereNoTextIsDrawn) { CompareWithHeadless(1); }

// A desktop set to 192 dpi (as GNOME, KDE and Xfce do for 2x): the window is twice as
// large and its text is drawn at that size, not doubled from the small picture, whose
// 2 x 2 blocks would all be of one colour.
TEST_F(SkinX11Test, AtXftDpi192TheWindowIsTwiceAsLargeAndSharp) {
    SetServerResources("Xft.antialias:\t1\nXft.dpi:\t192\n");
    const ScreenLook look = CompareWithHeadless(2);
    const platform::Surface& screen = look.screen;
    ASSERT_EQ(screen.GetSize(), (platform::Size{656, 490}));
    int mixed = 0;
    for (const Rect& r : look.text) {
        for (int32_t y = r.top * 2; y + 2 <= r.bottom * 2; y += 2) {
            for (int32_t x = r.left * 2; x + 2 <= r.right * 2; x += 2) {
                const platform::Argb corner = screen.Pixel(x, y);
                mixed += screen.Pixel(x + 1, y) != corner || screen.Pixel(x, y + 1) != corner ||
                         screen.Pixel(x + 1, y + 1) != corner;
            }
        }
    }
    EXPECT_GT(mixed, 100);
}

} // namespace
