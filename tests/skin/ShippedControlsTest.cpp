/*
 * Checks the shipped English main dialog's list and login button as the headless backend paints
 * them. SetUp installs the shipped data, loads, creates and shows the dialog, then finds list 2105
 * and dresses it as the main window does: extra styles, header images, header font and colour, a
 * 0.8 header height and three columns. One test checks the list's size, fonts, colours, scroll bar
 * and painted border and header. The other finds a pixel that tells the four button slices apart,
 * then walks the button through normal, hover, pressed and disabled.
 */
#include "app/DataInstall.h"
#include "layout/LayoutParsers.h"
#include "platform/gfx/Image.h"
#include "platform/widgets/ScrollBar.h"
#include "skin/BasicHeaderCtrl.h"
#include "skin/BasicListCtrl.h"
#include "skin/Buttons.h"
#include "tests/skin/LayoutDialogs.h"
#include "tests/skin/SkinTestSupport.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using platform::Point;
using skin::test::LayoutDialog;

// The shipped English dialog with its list set up the way the main window does it.
class ShippedControlsTest : public skin::test::HeadlessTest {
protected:
    // The data is installed into the fixture's temp folder first, because the layout is loaded
    // relative to the data home it sets up.
    void SetUp() override {
        skin::test::InstallShippedEnglish(temp);
        ASSERT_TRUE(dialog.LoadLayoutRelative(skin::test::kLayoutRelativePath, skin::test::kMainDialogID,
                                              skin::test::kLayoutGroup));
        dialog.Create();
        dialog.Show(true);
        // A fatal failure in SetUp stops gtest from running the test body, so the tests may use
        // list without a null check.
        list = dialog.FindListCtrl<CStandardListCtrl>(2105);
        ASSERT_NE(list, nullptr);
        // The styles are OR-ed into the current ones so that any style the layout already set is
        // kept.
        list->SetExtendedStyle(list->ExtendedStyle() | platform::LVS_EX_GRIDLINES | platform::LVS_EX_SUBITEMIMAGES |
                               platform::LVS_EX_FULLROWSELECT);
        const std::string pictures = GetPictureFolder();
        list->Header().SetBGImage(pictures + "/headerbackground.png", 1, 0, 0);
        list->Header().SetClipImage(pictures + "/headerclip.png");
        list->SetHeaderFont(dialog.GetLayoutString("SEARCH_DEVICE_LIST_HEADER_FONT_NAME"),
                            ParseNumber(dialog.GetLayoutString("SEARCH_DEVICE_LIST_HEADER_FONT_SIZE")));
        list->SetHeaderTextColor(dialog.GetLayoutString("SEARCH_DEVICE_LIST_HEADER_FONT_COLOR"));
        list->Header().SetHeightScale(0.8f);
        list->InsertColumn(0, dialog.GetLayoutString("SEARCH_DEVICE_LIST_ITEM_NAME"), platform::ColumnAlign::Left, 96);
        list->InsertColumn(1, dialog.GetLayoutString("SEARCH_DEVICE_LIST_ITEM_IP"), platform::ColumnAlign::Center, 122);
        list->InsertColumn(2, dialog.GetLayoutString("SEARCH_DEVICE_LIST_ITEM_TYPE"), platform::ColumnAlign::Center,
                           88);
    }
    // Turns a point in child's coordinates into dialog coordinates, because the backend's mouse
    // events go to the dialog; a child at left 10, top 50 maps {5, 12} to {15, 62}.
    Point InDialog(const platform::Window& child, Point p) const {
        return {child.GetRect().left + p.x, child.GetRect().top + p.y};
    }

    LayoutDialog dialog;
    CStandardListCtrl* list = nullptr;
};

TEST_F(ShippedControlsTest, ListTakesItsLayoutFontColourAndBorder) {
    // The client rectangle is inset by one pixel on every side of the 308 x 141 control, which
    // leaves room for a one pixel border.
    EXPECT_EQ(list->GetSize(), (platform::Size{308, 141}));
    EXPECT_EQ(list->ListClientRect(), (platform::Rect{1, 1, 307, 140}));
    EXPECT_EQ(list->ItemFont().Family(), "宋体");
    EXPECT_EQ(list->ItemFont().EmSize(), 12.0);
    EXPECT_EQ(list->ItemTextColor(), ToARGB(platform::MakeColorRef(6, 65, 105)));
    EXPECT_EQ(list->Header().TextColor(), 0xFFF4F5F7u);
    EXPECT_EQ(list->Header().ClipHeight(), 12);
    for (int i = 0; i < 9; ++i) {
        const int32_t row = list->InsertItem(0, "nas-" + std::to_string(i));
        list->SetItemText(row, 1, "192.168.1." + std::to_string(10 + i));
        list->SetItemText(row, 2, "HomeNas");
    }
    EXPECT_TRUE(list->VerticalScrollBar().IsVisible()); // nine rows do not fit
    const platform::Surface shot = backend.Snapshot(dialog);
    // The list's top-left corner is at (10, 50) in the dialog, so (10, 50) and (317, 190) are its
    // first and last border pixels.
    EXPECT_EQ(shot.Pixel(10, 50), 0xFF7E9DB9u);
    EXPECT_EQ(shot.Pixel(10 + 307, 50 + 140), 0xFF7E9DB9u);
    // The header shows the image's top-left part: not the dialog behind it.
    const platform::Image header = platform::Image::Load(GetPictureFolder() + "/headerbackground.png");
    // The image pixel is OR-ed with an opaque alpha before the comparison, because its own alpha
    // may be lower.
    EXPECT_EQ(shot.Pixel(10 + 50, 50 + 1), header.Pixel(0, 0) | 0xFF000000u);
}

TEST_F(ShippedControlsTest, ButtonsShowTheirShippedSlices) {
    auto* login = dialog.FindButton<CStandardButton>(2107);
    ASSERT_NE(login, nullptr);
    // The skin image holds the four state slices side by side, 79 pixels each, so slice i starts
    // at x = i * 79.
    ASSERT_EQ(login->SliceWidth(), 79);
    const platform::Image skin = platform::Image::Load(GetPictureFolder() + "/ButtonMax.png");
    // A point where all four slices are opaque and tell each other apart.
    std::optional<Point> probe;
    // The search stops at the first point where every slice's alpha byte is 0xFF and no two slices
    // share a colour.
    for (int32_t y = 0; y < skin.Height() && !probe; ++y) {
        for (int32_t x = 0; x < 79 && !probe; ++x) {
            bool usable = true;
            for (int32_t i = 0; i < 4 && usable; ++i) {
                usable = (skin.Pixel(i * 79 + x, y) >> 24) == 0xFF;
                for (int32_t j = 0; j < i && usable; ++j) {
                    usable = skin.Pixel(i * 79 + x, y) != skin.Pixel(j * 79 + x, y);
                }
            }
            if (usable) {
                probe = Point{x, y};
            }
        }
    }
    ASSERT_TRUE(probe.has_value());
    // Each call takes a fresh snapshot, so the button's latest state is read.
    auto shown = [&] { return backend.Snapshot(*login).Pixel(probe->x, probe->y); };
    auto slice = [&](int32_t i) { return skin.Pixel(i * 79 + probe->x, probe->y); };

    login->Enable(true);
    EXPECT_EQ(shown(), slice(0));
    // Hover is checked only after the backend clock is advanced by one millisecond.
    backend.MouseMove(dialog, InDialog(*login, {5, 12}));
    backend.Advance(std::chrono::milliseconds(1));
    EXPECT_EQ(shown(), slice(1));
    backend.MouseDown(dialog, InDialog(*login, {5, 12}));
    EXPECT_EQ(shown(), slice(2));
    backend.MouseUp(dialog, InDialog(*login, {5, 12}));
    login->Enable(false);
    EXPECT_EQ(shown(), slice(3));
}

} // namespace
