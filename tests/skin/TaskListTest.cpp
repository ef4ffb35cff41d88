#include "platform/widgets/ScrollBar.h"
#include "skin/DisplayCtrls.h"
#include "skin/ShowTaskHeaderCtrl.h"
#include "skin/ShowTaskListCtrl.h"
#include "tests/platform/widgets/ControlTestSupport.h"
#include "tests/skin/TaskListSupport.h"

#include <gtest/gtest.h>

namespace {

using platform::Point;
using platform::Rect;
using std::chrono::milliseconds;
using Rows = std::vector<int32_t>;

constexpr Point kListAt{10, 10};

// Counts how often it is painted.
class CountingTaskList : public CShowTaskListCtrl {
public:
    int paints = 0;

protected:
    void OnPaint(platform::Surface& surface) override {
        ++paints;
        CShowTaskListCtrl::OnPaint(surface);
    }
};

// A task list alone in a top level that records what the list tells it.
class TaskListTest : public skin::test::HeadlessTest {
protected:
    TaskListTest() {
        top.Move(Rect::FromXYWH(0, 0, 640, 480));
        top.Create();
        top.Show(true);
        counting = &top.AddChild(std::make_unique<CountingTaskList>());
        list = counting;
        list->SetId(skin::test::kTaskListID);
    }
    void Place(platform::Size size) { list->Move(Rect::FromXYWH(kListAt.x, kListAt.y, size.width, size.height)); }
    // Narrow columns that fit any list used here.
    void AddNarrowColumns() {
        for (int i = 0; i < 3; ++i) {
            list->InsertColumn(i, "Column", platform::ColumnAlign::Left, 100);
        }
    }
    void Fill(int32_t rows) {
        skin::test::AddTaskRows(*list, rows);
        list->UpdateScrollBars();
    }
    // A point of the list's client area (no border here) in the top level.
    static Point At(Point client) { return {kListAt.x + client.x, kListAt.y + client.y}; }
    // The middle of row r, in the left columns, without scrolling or a taller single row.
    static Point RowPoint(int32_t row, int32_t x = 60) { return At({x, 20 + row * 30 + 15}); }
    Rows Selected() const { return list->GetSelectedItems(); }
    // Fills the list with the task rows and rests the pointer on a cell whose text
    // wraps (column 1 of row 6) until its pop-up is due; that cell's client point.
    Point RestOnALongName() {
        skin::test::AddTaskColumns(*list);
        Fill(int32_t(skin::test::kTaskRows.size()));
        Place({600, 420});
        const Point longName{40, 20 + 6 * 30 + 15};
        backend.MouseMove(top, At(longName));
        backend.Advance(milliseconds(500));
        return longName;
    }

    platform::testing::RecordingWindow top;
    CountingTaskList* counting = nullptr;
    CShowTaskListCtrl* list = nullptr;
};

TEST_F(TaskListTest, TenRowsIn200PixelsShowOnlyTheVerticalBar) {
    AddNarrowColumns();
    skin::test::AddTaskRows(*list, 10);
    Place({400, 200}); // the size change lays the bars out
    const platform::ScrollBar& v = list->VScrollBar();
    EXPECT_TRUE(v.IsVisible());
    EXPECT_FALSE(list->HScrollBar().IsVisible());
    EXPECT_EQ(v.Info().min, 0);
    EXPECT_EQ(v.Info().max, 300);
    EXPECT_EQ(v.Info().page, 164);
    EXPECT_EQ(v.GetRect(), (Rect{384, 20, 400, 200}));
    EXPECT_EQ(v.Id(), CShowTaskListCtrl::kVScrollBarID);

    // A notch towards the user scrolls 120 pixels, never past the last page.
    backend.Wheel(top, RowPoint(2), -120);
    EXPECT_EQ(v.Position(), 120);
    backend.Wheel(top, RowPoint(2), -120);
    EXPECT_EQ(v.Position(), 136);
    backend.Wheel(top, RowPoint(2), 360);
    EXPECT_EQ(v.Position(), 0);
    // The bar's own codes: the down arrow, the track below the thumb, bottom and top.
    backend.Click(top, At({392, 200 - 4}));
    EXPECT_EQ(v.Position(), 1);
    backend.Click(top, At({392, 150})); // a page down goes as far as the bar goes
    EXPECT_EQ(v.Position(), platform::MaxScrollPosition(v.Info()));
    list->SendMessage(platform::WM_VSCROLL, platform::SB_TOP);
    EXPECT_EQ(v.Position(), 0);
    list->SendMessage(platform::WM_VSCROLL, platform::SB_LINEDOWN);
    EXPECT_EQ(v.Position(), 1);
    list->SendMessage(platform::WM_VSCROLL, platform::SB_BOTTOM);
    EXPECT_EQ(v.Position(), platform::MaxScrollPosition(v.Info()));

    // A resize scrolls back to the top; an empty list shows no bar.
    Place({400, 220});
    EXPECT_EQ(v.Position(), 0);
    EXPECT_EQ(v.Info().page, 184);
    backend.Wheel(top, RowPoint(2), -120);
    list->DeleteAllItems();
    Place({400, 200});
    EXPECT_EQ(v.Position(), 0);
    EXPECT_FALSE(v.IsVisible());
    EXPECT_FALSE(list->HScrollBar().IsVisible());
}

TEST_F(TaskListTest, WheelScrollsTheColumnsWhenOnlyTheyOverflow) {
    skin::test::AddTaskColumns(*list);
    skin::test::AddTaskRows(*list, 3);
    Place({400, 200});
    ASSERT_FALSE(list->VScrollBar().IsVisible());
    ASSERT_TRUE(list->HScrollBar().IsVisible());
    EXPECT_EQ(list->HScrollBar().GetRect(), (Rect{0, 184, 400, 200}));
    backend.Wheel(top, RowPoint(1), -120);
    EXPECT_EQ(list->HScrollBar().Position(), 120);
    EXPECT_EQ(list->Header().HeaderOffset(), 120);
    backend.Wheel(top, RowPoint(1), -120);
    EXPECT_EQ(list->HScrollBar().Position(), skin::test::kTaskColumnsWidth - (400 - 16));
    EXPECT_EQ(list->Header().HeaderOffset(), list->HScrollBar().Position());
    // A resize brings the header back with the cells.
    Place({420, 200});
    EXPECT_EQ(list->Header().HeaderOffset(), 0);
}

TEST_F(TaskListTest, HorizontalScrollMovesTextsIconsAndHeaderButNotRowFills) {
    list->SetBGImage(skin::test::TaskStatusImagePath(), 7, 0, 0);
    list->SetHeaderClipImage(
        skin::test::WritePng(temp, "clip.png", {2, 14}, [](int32_t, int32_t) { return 0xFF506070u; }));
    skin::test::AddTaskColumns(*list);
    skin::test::AddTaskRows(*list, 12);
    Place({400, 300});
    list->SelectOnly(1);
    const platform::Surface before = backend.Snapshot(*list);
    list->SendMessage(platform::WM_HSCROLL, platform::SB_THUMBTRACK); // the tracked position is still 0
    EXPECT_EQ(list->HScrollBar().Position(), 0);
    list->ScrollColumnsBy(50);
    EXPECT_EQ(list->Header().HeaderOffset(), 50);
    const platform::Surface after = backend.Snapshot(*list);
    int32_t differing = 0;
    for (int32_t y = 0; y < 300 - 16; ++y) {
        for (int32_t x = 0; x < 400 - 16 - 50; ++x) {
            differing += after.Pixel(x, y) != before.Pixel(x + 50, y);
        }
    }
    EXPECT_EQ(differing, 0);
    // The scroll did move something, and the selected row is still filled from the left edge.
    EXPECT_NE(after.Pixel(10 + 8, 50 + 6 + 8), before.Pixel(10 + 8, 50 + 6 + 8));
    EXPECT_EQ(after.Pixel(0, 20 + 30 + 2), 0xFFE8F5FFu);
    // The header: separators at each column's right edge, from one pixel above the top,
    // and the gradient between its items.
    EXPECT_EQ(after.Pixel(34 + 150 - 50, 0), 0xFF506070u);
    EXPECT_EQ(after.Pixel(34 + 150 - 50 + 2, 0), CShowTaskHeaderCtrl::kGradientTop);
    EXPECT_EQ(after.Pixel(2, 0), CShowTaskHeaderCtrl::kGradientTop);
    EXPECT_EQ(after.Pixel(2, 19), CShowTaskHeaderCtrl::kGradientBottom);
}

TEST_F(TaskListTest, StatusCodesChooseIconsAndJShowsItsPercentAsProgress) {
    list->SetBGImage(skin::test::TaskStatusImagePath(), 7, 0, 0);
    const std::string back =
        skin::test::WritePng(temp, "back.png", {100, 12}, [](int32_t, int32_t) { return 0xFF0000FFu; });
    const std::string fill =
        skin::test::WritePng(temp, "fill.png", {100, 12}, [](int32_t, int32_t) { return 0xFFFF0000u; });
    list->SetProgressImages(back, fill);
    list->SetProgressMeasures(skin::test::kTaskProgress);
    skin::test::AddTaskColumns(*list);
    skin::test::AddTaskRows(*list, int32_t(skin::test::kTaskRows.size()));
    Place({600, 420});
    const platform::Surface shot = backend.Snapshot(*list);
    const platform::Image strip = platform::Image::Load(skin::test::TaskStatusImagePath());
    for (size_t i = 0; i < skin::test::kTaskRows.size(); ++i) {
        const int32_t slice = skin::test::kTaskRows[i].slice;
        const int32_t top = 20 + int32_t(i) * 30;
        // Below the glyph inside the icon's disc: opaque and not white in every slice.
        const platform::Argb expected = slice < 0 ? 0xFFFFFFFFu : strip.Pixel(slice * 16 + 8, 13);
        EXPECT_EQ(shot.Pixel(10 + 8, top + 6 + 13), expected) << "row " << i;
    }

    const int32_t j = 7;
    ASSERT_EQ(skin::test::kTaskRows[j].status, "J");
    EXPECT_EQ(list->CellText(j, 6), "45%");
    // Column 6 starts at 316; the bar's top line is above the percentage text.
    const int32_t barLeft = 316 + 8;
    const int32_t barTop = 20 + j * 30 + 9;
    int32_t red = 0;
    int32_t blue = 0;
    for (int32_t x = barLeft; x < barLeft + 100; ++x) {
        red += shot.Pixel(x, barTop) == 0xFFFF0000u;
        blue += shot.Pixel(x, barTop) == 0xFF0000FFu;
    }
    EXPECT_EQ(red, 45);
    EXPECT_EQ(blue, 55);
    // A percentage cell of another status fills by its own text.
    red = 0;
    for (int32_t x = barLeft; x < barLeft + 100; ++x) {
        red += shot.Pixel(x, 20 + 9) == 0xFFFF0000u;
    }
    EXPECT_EQ(red, 62);
}

TEST_F(TaskListTest, ZeroWidthColumnDrawsNothingAndTakesNoRoom) {
    list->InsertColumn(0, "A", platform::ColumnAlign::Left, 40);
    list->InsertColumn(1, "B", platform::ColumnAlign::Left, 0);
    list->InsertColumn(2, "C", platform::ColumnAlign::Left, 100);
    list->InsertItem(0, "");
    list->SetItemText(0, 1, "MMMM");
    Place({300, 100});
    const platform::Surface empty = backend.Snapshot(*list);
    for (int32_t y = 20; y < 50; ++y) {
        for (int32_t x = 0; x < 300; ++x) {
            ASSERT_EQ(empty.Pixel(x, y), 0xFFFFFFFFu) << x << "," << y;
        }
    }
    // The same text in the next column lands right after the first one.
    list->SetItemText(0, 2, "MMMM");
    platform::Surface row(300, 30);
    row.CopyFrom(backend.Snapshot(*list), {0, 20, 300, 50}, {0, 0});
    const platform::Rect ink = skin::test::InkBounds(row, 0xFFFFFFFFu);
    EXPECT_GE(ink.left, 40);
    EXPECT_LT(ink.left, 50);
}

TEST_F(TaskListTest, ClickShiftAndCtrlSelect) {
    AddNarrowColumns();
    Fill(10);
    Place({400, 400});
    backend.Click(top, RowPoint(3));
    EXPECT_EQ(Selected(), (Rows{3}));
    backend.Click(top, RowPoint(6), platform::MouseButton::Left, platform::kShift);
    EXPECT_EQ(Selected(), (Rows{3, 4, 5, 6}));
    EXPECT_EQ(list->AnchorItem(), 3);
    backend.Click(top, RowPoint(4), platform::MouseButton::Left, platform::kControl);
    EXPECT_EQ(Selected(), (Rows{3, 5, 6}));
    EXPECT_EQ(list->AnchorItem(), 4);
    backend.Click(top, RowPoint(1), platform::MouseButton::Left, platform::kShift);
    EXPECT_EQ(Selected(), (Rows{1, 2, 3, 4}));
    // A selected row is drawn filled across the client width.
    const platform::Surface shot = backend.Snapshot(*list);
    EXPECT_EQ(shot.Pixel(399, 20 + 2 * 30 + 5), 0xFFE8F5FFu);
    EXPECT_EQ(shot.Pixel(399, 20 + 5 * 30 + 5), 0xFFFFFFFFu);
}

TEST_F(TaskListTest, BandSelectsTheRowsItCovers) {
    AddNarrowColumns();
    Fill(10);
    Place({400, 400});
    backend.Click(top, RowPoint(0));
    EXPECT_EQ(list->HitTestRow({200, 350}), -1);
    // Below the last row: the selection goes and a band starts.
    backend.MouseDown(top, At({200, 350}));
    EXPECT_TRUE(Selected().empty());
    EXPECT_TRUE(list->IsBandActive());
    backend.MouseMove(top, At({250, 95}));
    EXPECT_EQ(list->GetBandRect({250, 95}), (Rect{200, 95, 250, 350}));
    const platform::Surface shot = backend.Snapshot(*list);
    EXPECT_NE(shot.Pixel(225, 200), 0xFFFFFFFFu);
    EXPECT_NE(shot.Pixel(250, 200), 0xFFFFFFFFu); // the outline's right edge
    EXPECT_EQ(shot.Pixel(251, 200), 0xFFFFFFFFu);
    backend.MouseUp(top, At({250, 95}));
    EXPECT_FALSE(list->IsBandActive());
    EXPECT_EQ(Selected(), (Rows{2, 3, 4, 5, 6, 7, 8, 9}));

    // Released above the header, the band stops at the header.
    backend.MouseDown(top, At({200, 380}));
    backend.MouseMove(top, At({200, 130}));
    backend.MouseUp(top, At({200, -5}));
    EXPECT_EQ(Selected(), (Rows{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // A click in the empty space covers no row.
    backend.Click(top, At({200, 380}));
    EXPECT_TRUE(Selected().empty());
}

TEST_F(TaskListTest, RightClickKeepsOrReplacesTheSelectionAndTellsTheParent) {
    AddNarrowColumns();
    Fill(10);
    Place({400, 400});
    backend.Click(top, RowPoint(2));
    backend.Click(top, RowPoint(3), platform::MouseButton::Left, platform::kControl);
    top.messages.clear();

    backend.Click(top, RowPoint(2), platform::MouseButton::Right);
    EXPECT_EQ(Selected(), (Rows{2, 3}));
    const platform::testing::RecordingWindow::Message release{platform::WM_TASKLIST_RBUTTONUP, skin::test::kTaskListID,
                                                              0};
    ASSERT_EQ(top.messages.size(), 1u);
    EXPECT_EQ(top.messages[0], release);

    backend.Click(top, RowPoint(5), platform::MouseButton::Right, platform::kControl);
    EXPECT_EQ(Selected(), (Rows{2, 3}));
    backend.Click(top, RowPoint(5), platform::MouseButton::Right);
    EXPECT_EQ(Selected(), (Rows{5}));
    backend.Click(top, At({200, 380}), platform::MouseButton::Right);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(top.messages.size(), 4u);
    for (const auto& message : top.messages) {
        EXPECT_EQ(message, release);
    }
}

TEST_F(TaskListTest, CellPopUpFollowsItsTimers) {
    skin::test::AddTaskColumns(*list);
    Fill(int32_t(skin::test::kTaskRows.size()));
    Place({600, 420});
    const CShowTextCtrl& tip = list->TipCtrl();
    const Point longName{40, 20 + 6 * 30 + 15}; // column 1 of row 6 wraps at 150 pixels
    ASSERT_TRUE(list->CellNeedsTip(1, 6));
    ASSERT_FALSE(list->CellNeedsTip(3, 6));

    // Waiting 500 ms only counts once the pointer rests.
    backend.MouseMove(top, At({longName.x, longName.y + 1}));
    backend.Advance(milliseconds(300));
    backend.MouseMove(top, At(longName));
    backend.Advance(milliseconds(499));
    EXPECT_FALSE(tip.IsVisible());
    backend.Advance(milliseconds(1));
    ASSERT_TRUE(tip.IsVisible());
    EXPECT_EQ(tip.SkinText(), skin::test::kTaskRows[6].name);
    EXPECT_EQ(tip.GetRect().left, longName.x);
    EXPECT_EQ(tip.GetRect().top, longName.y + CShowTaskListCtrl::kTipBelowPointer);
    EXPECT_EQ(tip.GetRect().right - tip.GetRect().left, tip.MeasureTextExtent().width);
    EXPECT_EQ(tip.BGColor(), 0xFFFEF5BDu);
    EXPECT_EQ(tip.TextColor(), 0xFF9B6912u);
    backend.Advance(milliseconds(4999));
    EXPECT_TRUE(tip.IsVisible());
    backend.Advance(milliseconds(1));
    EXPECT_FALSE(tip.IsVisible());
    // Not again for the same cell, however long the mouse rests or moves in it.
    backend.MouseMove(top, At({longName.x + 5, longName.y}));
    backend.Advance(milliseconds(2000));
    EXPECT_FALSE(tip.IsVisible());

    // Another cell first, then back: shown again. A text that fits never shows.
    const Point shortSize{34 + 150 + 10, longName.y};
    backend.MouseMove(top, At(shortSize));
    backend.Advance(milliseconds(1000));
    EXPECT_FALSE(tip.IsVisible());
    backend.MouseMove(top, At(longName));
    backend.Advance(milliseconds(500));
    EXPECT_TRUE(tip.IsVisible());
    // A wheel turn hides it.
    backend.Wheel(top, At(longName), -120);
    EXPECT_FALSE(tip.IsVisible());
    // Off every row (onto the header, which the list does not hear about): gone within 100 ms.
    backend.MouseMove(top, At(shortSize));
    backend.MouseMove(top, At(longName));
    backend.Advance(milliseconds(500));
    ASSERT_TRUE(tip.IsVisible());
    backend.MouseMove(top, At({longName.x, 5}));
    backend.Advance(milliseconds(100));
    EXPECT_FALSE(tip.IsVisible());
}

TEST_F(TaskListTest, CellPopUpGoesSoonAfterThePointerLeavesTheWindow) {
    RestOnALongName();
    ASSERT_TRUE(list->TipCtrl().IsVisible());
    backend.PointerLeaves(top); // the last position seen stays over the cell
    backend.Advance(milliseconds(100));
    EXPECT_FALSE(list->TipCtrl().IsVisible());
}

// Each move repaints the rows at once; hiding the pop-up on the way must not add a
// second synchronous paint.
TEST_F(TaskListTest, AMoveToAnotherCellPaintsOnce) {
    const Point longName = RestOnALongName();
    ASSERT_TRUE(list->TipCtrl().IsVisible());
    for (const Point cell : {Point{34 + 150 + 10, longName.y}, Point{40, longName.y - 30}}) {
        const int before = counting->paints;
        backend.MouseMove(top, At(cell));
        EXPECT_EQ(counting->paints - before, 1) << cell.x << "," << cell.y;
    }
}

class TaskListLayoutTest : public skin::test::HeadlessTest {
protected:
    void SetUp() override { skin::test::InstallTaskListLayout(temp); }
    skin::test::LayoutDialog dialog;
};

TEST_F(TaskListLayoutTest, FactoryMakesTheListWithItsStateIcons) {
    const CtrlFactoryEntry* entry = FindCtrlFactoryEntry(CShowTaskListCtrl::kClassName);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->table, CtrlTable::List);
    CShowTaskListCtrl* list = skin::test::OpenTaskListDialog(dialog);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->SliceWidth(), 16);
    EXPECT_EQ(list->StatusCount(), 7);
    // The border takes a pixel on every side: client coordinates start inside it.
    EXPECT_EQ(list->ClientOrigin(), (Point{1, 1}));
    EXPECT_EQ(list->Header().GetRect(), (Rect{1, 1, 539, 21}));
    EXPECT_TRUE(list->VScrollBar().IsVisible());
    EXPECT_TRUE(list->HScrollBar().IsVisible());
    EXPECT_EQ(list->VScrollBar().GetRect(), (Rect{1 + 538 - 16, 21, 539, 1 + 312 - 16}));
    EXPECT_EQ(list->VScrollBar().Info().page, 312 - 20 - 16);
    // Row 1 ("R" with column 16 "1") shows slice 4 inside the border.
    const platform::Surface shot = backend.Snapshot(*list);
    const platform::Image strip = platform::Image::Load(skin::test::TaskStatusImagePath());
    EXPECT_EQ(shot.Pixel(1 + 10 + 8, 1 + 20 + 30 + 6 + 13), strip.Pixel(4 * 16 + 8, 13));
    EXPECT_EQ(shot.Pixel(0, 100), 0xFF7E9DB9u);
}

} // namespace
