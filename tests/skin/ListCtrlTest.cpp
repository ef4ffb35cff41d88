/*
 * Tests the skinned list control and its header: the height and title helpers, the border taken
 * from the client area, header scaling, the stretched image corner, dividers and titles, fallbacks
 * for missing images, fonts and colours, pointer tracking and row selection. The fixture creates
 * and shows a grey top level holding one CStandardListCtrl, 308 × 141 at 10,50 with a one-pixel
 * border. Tests write small PNGs into temp and read headless snapshots.
 */
#include "skin/BasicHeaderCtrl.h"
#include "platform/widgets/ScrollBar.h"
#include "skin/BasicListCtrl.h"

#include "tests/skin/LayoutDialogs.h"
#include "tests/skin/SkinTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using platform::Argb;
using platform::Rect;
using skin::test::HeadlessTest;
using skin::test::InkBounds;
using skin::test::PaintedTop;

// Built from the same RGB the fixture passes to SetBorderColor, so border pixels can be compared
// exactly.
constexpr Argb kBorder = ToARGB(platform::MakeColorRef(126, 157, 185));
constexpr Argb kHeaderFill = 0xFF3060A0;
// Marks the parts of the header image that must never show.
constexpr Argb kUnusedStrip = 0xFFFF00FF;
constexpr Argb kClip = 0xFF00C000;

TEST(HeaderHeightTest, ScaledAndTruncated) {
    struct Case {
        int32_t proposed;
        float scale;
        int32_t height;
    };
    // 20 × 0.8 = 16, 17 × 0.8 = 13.6 → 13 and 19 × 0.5 = 9.5 → 9: the result is truncated, not
    // rounded.
    for (const Case c :
         {Case{20, 0.8f, 16}, Case{17, 0.8f, 13}, Case{20, 1.0f, 20}, Case{0, 0.8f, 0}, Case{19, 0.5f, 9}}) {
        EXPECT_EQ(ScaleHeaderHeight(c.proposed, c.scale), c.height) << c.proposed << " x " << c.scale;
    }
}

TEST(HeaderTitleTest, ReadsAtMostTheFirst255Characters) {
    EXPECT_EQ(HeaderTitle(std::string(300, 'x')), std::string(255, 'x'));
    EXPECT_EQ(HeaderTitle("IP"), "IP");
    std::string wide;
    for (int i = 0; i < 300; ++i) {
        wide += "设";
    }
    const std::string cut = HeaderTitle(wide);
    // Each of these characters is 3 bytes in UTF-8, so 255 characters are 765 bytes, and the cut
    // never splits one.
    EXPECT_EQ(cut.size(), 255u * 3); // whole characters only
}

class ListCtrlTest : public HeadlessTest {
protected:
    ListCtrlTest() {
        // Created and shown so that injected mouse events reach the list.
        top.Create();
        top.Show(true);
        list = &top.AddChild(std::make_unique<CStandardListCtrl>());
        list->SetId(2105);
        list->SetBorderColor(platform::MakeColorRef(126, 157, 185));
        list->SetPaintMode(PaintBorder);
        list->Move(Rect::FromXYWH(10, 50, 308, 141));
    }
    // The shipped header background's shape: a 249 x 17 image of which only the
    // top-left 199 x 12 may show.
    std::string HeaderImage() {
        return skin::test::WritePng(temp, "headerbackground.png", {249, 17}, [](int32_t x, int32_t y) {
            return x < 199 && y < 12 ? kHeaderFill : kUnusedStrip;
        });
    }
    std::string ClipImage() {
        return skin::test::WritePng(temp, "headerclip.png", {1, 12}, [](int32_t, int32_t) { return kClip; });
    }

    PaintedTop top{0xFF808080, {400, 250}};
    CStandardListCtrl* list = nullptr;
};

TEST_F(ListCtrlTest, BorderIsTakenFromTheClientArea) {
    // Rect is left, top, right, bottom: the client area runs one pixel in from each edge of the
    // 308 × 141 control.
    EXPECT_EQ(list->ListClientRect(), (Rect{1, 1, 307, 140}));
    const platform::Surface shot = backend.Snapshot(*list);
    for (const platform::Point p : {platform::Point{0, 0}, {307, 0}, {0, 140}, {307, 140}, {150, 140}, {307, 70}}) {
        EXPECT_EQ(shot.Pixel(p.x, p.y), kBorder) << p.x << "," << p.y;
    }
    // 1,139 is inside the client area, next to the bottom-left border, so it must not be
    // border-coloured.
    EXPECT_NE(shot.Pixel(1, 139), kBorder);
    EXPECT_EQ(list->Header().GetRect().left, 1);
    EXPECT_EQ(list->Header().GetRect().top, 1);
    EXPECT_EQ(list->Header().GetRect().right, 307);

    // Without PaintBorder the client area is the whole control and the bottom border pixel is
    // gone.
    list->SetPaintMode(0);
    EXPECT_EQ(list->ListClientRect(), (Rect{0, 0, 308, 141}));
    EXPECT_NE(backend.Snapshot(*list).Pixel(150, 140), kBorder);
}

TEST_F(ListCtrlTest, HeightScaleShortensTheHeaderAndRaisesTheRows) {
    const int32_t proposed = list->Header().GetRect().Height();
    list->Header().SetHeightScale(0.8f);
    EXPECT_EQ(list->Header().GetRect().Height(), ScaleHeaderHeight(proposed, 0.8f));
    // Rows begin just under the header: client top 1 plus the scaled header height.
    EXPECT_EQ(list->RowsArea().top, 1 + ScaleHeaderHeight(proposed, 0.8f));
    list->InsertItem(0, "first");
    EXPECT_EQ(list->ItemRect(0).top, list->RowsArea().top);
}

TEST_F(ListCtrlTest, HeaderStretchesTheImageCornerAndDrawsDividersAndTitles) {
    CStandardHeaderCtrl& header = list->Header();
    header.SetBGImage(HeaderImage(), 1, 0, 0);
    header.SetClipImage(ClipImage());
    EXPECT_EQ(header.ClipWidth(), 1);
    EXPECT_EQ(header.ClipHeight(), 12);
    list->SetHeaderFont("DejaVu Sans", 12);
    list->SetHeaderTextColor("255,255,255");
    EXPECT_EQ(header.TextColor(), 0xFFFFFFFFu);
    list->InsertColumn(0, "Name", platform::ColumnAlign::Left, 96);
    list->InsertColumn(1, "IP", platform::ColumnAlign::Center, 122);
    list->InsertColumn(2, "", platform::ColumnAlign::Center, 88);

    const platform::Surface shot = backend.Snapshot(header);
    const int32_t h = shot.Height();
    // The corners and points right of the titles must be fill: only the top-left 199 × 12 of the
    // 249 × 17 image may show.
    for (const platform::Point p : {platform::Point{0, 0}, {305, 0}, {0, h - 1}, {305, h - 1}, {200, 2}}) {
        EXPECT_EQ(shot.Pixel(p.x, p.y), kHeaderFill) << p.x << "," << p.y; // never the unused strips
    }
    // Dividers sit at each column's right edge, 96 and 96 + 122 = 218, starting at row 4; row 3
    // above the first is still fill.
    EXPECT_EQ(shot.Pixel(96, 4), kClip);
    // The 12-row clip spans rows 4 to 15; on a header shorter than 16 rows, the last row is
    // checked instead.
    EXPECT_EQ(shot.Pixel(218, 4 + 11 < h ? 4 + 11 : h - 1), kClip);
    EXPECT_EQ(shot.Pixel(96, 3), kHeaderFill);
    // The title "IP" lies centred in its column, below the 3-pixel top margin.
    platform::Surface ip(122, h);
    ip.CopyFrom(shot, {96, 0, 218, h}, {0, 0});
    platform::Surface clean(122, h);
    clean.Clear(kHeaderFill);
    // Paints over column 0's divider, which is the first column of the copy, so only the title is
    // left as ink.
    ip.CopyFrom(clean, {0, 0, 1, h}, {0, 0}); // the divider of column 0
    const Rect ink = InkBounds(ip, kHeaderFill);
    ASSERT_FALSE(ink.IsEmpty());
    // The centre of the 122-wide column is 61.
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 61, 2);
    EXPECT_GE(ink.top, 3);
}

TEST_F(ListCtrlTest, ZeroWidthColumnGetsNeitherDividerNorTitle) {
    CStandardHeaderCtrl& header = list->Header();
    header.SetBGImage(HeaderImage(), 1, 0, 0);
    header.SetClipImage(ClipImage());
    list->SetHeaderFont("DejaVu Sans", 12);
    list->InsertColumn(0, "Hidden", platform::ColumnAlign::Left, 0);
    list->InsertColumn(1, "", platform::ColumnAlign::Left, 100);
    const platform::Surface shot = backend.Snapshot(header);
    // The only ink is the divider at x 100 ending column 1. Column 0 has width 0, so it gets no
    // divider and no "Hidden" title, and column 1 has no title.
    EXPECT_EQ(InkBounds(shot, kHeaderFill), (Rect{100, 4, 101, std::min(16, shot.Height())}));
}

TEST_F(ListCtrlTest, TitleOfAColumnCutByTheScrollBarEndsInsideTheHeader) {
    CStandardHeaderCtrl& header = list->Header();
    header.SetBGImage(HeaderImage(), 1, 0, 0);
    list->SetHeaderFont("DejaVu Sans", 12);
    list->SetHeaderTextColor("255,255,255");
    list->InsertColumn(0, "Host Name", platform::ColumnAlign::Left, 96);
    list->InsertColumn(1, "IP Address", platform::ColumnAlign::Center, 122);
    list->InsertColumn(2, "Device Type", platform::ColumnAlign::Center, 88);
    for (int i = 0; i < 20; ++i)
        list->InsertItem(0, "row");
    // Twenty rows overflow the list, so the scroll bar shows and narrows the header below the 306
    // total column width.
    ASSERT_TRUE(list->VerticalScrollBar().IsVisible());
    const platform::Surface shot = backend.Snapshot(header);
    ASSERT_LT(shot.Width(), 96 + 122 + 88);
    // Shortened with an ellipsis inside the visible part, not cut off at the edge.
    platform::Surface last(shot.Width() - 218, shot.Height());
    last.CopyFrom(shot, {218, 0, shot.Width(), shot.Height()}, {0, 0});
    const Rect ink = InkBounds(last, kHeaderFill);
    ASSERT_FALSE(ink.IsEmpty());
    // Ink ending before the last column shows the title was shortened to fit rather than cut off.
    EXPECT_LT(ink.right, last.Width() - 1);
}

TEST_F(ListCtrlTest, MissingHeaderImagesStillWriteTheTitles) {
    list->SetHeaderFont("DejaVu Sans", 12);
    list->SetHeaderTextColor("not a colour");
    // An unparsable colour falls back to opaque black.
    EXPECT_EQ(list->Header().TextColor(), 0xFF000000u);
    list->Header().SetClipImage(temp.File("missing.png"));
    // A missing file leaves a clip width of 0.
    EXPECT_EQ(list->Header().ClipWidth(), 0);
    list->InsertColumn(0, "Name", platform::ColumnAlign::Left, 96);
    const platform::Surface shot = backend.Snapshot(list->Header());
    // Ink against the header's own fill (its right end shows no title): the title, in
    // its column.
    const Rect ink = InkBounds(shot, shot.Pixel(shot.Width() - 1, shot.Height() / 2));
    EXPECT_FALSE(ink.IsEmpty());
    EXPECT_LE(ink.right, 96);
}

// A layout font that cannot be found is no reason to draw rows without text: the list
// keeps drawing with the font it has.
TEST_F(ListCtrlTest, AnUnknownLayoutFontLeavesTheRowsTheirText) {
    skin::test::LayoutDialog layout; // owns the fonts it makes
    CtrlInfo info;
    info.CtrlFont = "No Such Family Anywhere";
    info.CtrlFontSize = 12;
    ApplyStandardListSettings(layout, info, *list, *list);
    list->InsertColumn(0, "Name", platform::ColumnAlign::Left, 96);
    list->InsertItem(0, "nas-one");
    const Rect row = list->ItemRect(0);
    const platform::Surface shot = backend.Snapshot(*list);
    // The fill is sampled near the row's right end, past any text; the ink is counted only within
    // column 0, x < 96.
    const Argb fill = shot.Pixel(row.right - 2, row.top + 1);
    int ink = 0;
    for (int32_t y = row.top; y < row.bottom; ++y)
        for (int32_t x = row.left; x < 96; ++x)
            ink += shot.Pixel(x, y) != fill;
    EXPECT_GT(ink, 10);
}

TEST_F(ListCtrlTest, HeaderTracksThePointerUntilItLeaves) {
    // 60,55 in the parent is 50,5 in the list, inside the header; 380,240 is outside the list.
    backend.MouseMove(top, {60, 55});
    EXPECT_EQ(list->Header().MouseOver(), 1);
    backend.MouseMove(top, {380, 240});
    EXPECT_EQ(list->Header().MouseOver(), 0);
}

TEST_F(ListCtrlTest, RowsKeepTheListBehaviour) {
    list->SetExtendedStyle(platform::LVS_EX_FULLROWSELECT | platform::LVS_EX_GRIDLINES);
    list->InsertColumn(0, "Name", platform::ColumnAlign::Left, 96);
    list->InsertItem(0, "nas");
    const Rect row = list->ItemRect(0);
    // ItemRect is in list coordinates, so the list's 10,50 is added; 2 rows below the row's top
    // lands inside row 0.
    backend.Click(top, {10 + 40, 50 + row.top + 2});
    EXPECT_EQ(list->NextSelected(), 0);
}

} // namespace
