/*
 * Tests the list view widget: first the free ComputeVisibleRows helper, then a fixture that puts a
 * three-column list into a recording top level and drives it through the headless backend with
 * clicks, keys and wheel turns. Each test checks the list's own state (selection, top index, item
 * rectangles, scroll bar) next to the notifications the parent recorded, and checks painting
 * through pixel snapshots. Input goes in top-level coordinates, while ItemRect, HitTest and
 * snapshots use the list's own, so RowPoint and ClientToParent convert between them. SetUp and
 * AddRows flush the backend so that layout is current before anything is checked.
 */
#include "platform/widgets/ListView.h"

#include "tests/platform/widgets/ControlTestSupport.h"

#include "platform/gfx/Graphics.h"
#include "platform/gfx/Surface.h"
#include "platform/widgets/HeaderView.h"
#include "platform/widgets/ScrollBar.h"

#include <gtest/gtest.h>
#include <string>

namespace platform {
namespace {

using Cmd = testing::RecordingWindow::Command;

// The list's control id; every expected command below carries it as its first value.
constexpr int32_t kListId = 2105;

TEST(ListViewRows, VisibleRowsCoverTheAreaOnly) {
    struct Case {
        int32_t top, count, rowHeight, area;
        VisibleRows expected;
    };
    // With 18-pixel rows in 120 pixels, 120 / 18 = 6 whole rows and 12 pixels left, so the count
    // is 7 but full is 6. Near the end only 995..999 remain, so the count drops to 5 while full
    // stays 6. A zero area or a zero row height gives all zeros.
    const Case cases[] = {
        {0, 1000, 18, 120, {0, 7, 6}}, // six whole rows and a part of the seventh
        {995, 1000, 18, 120, {995, 5, 6}}, {0, 3, 18, 120, {0, 3, 6}}, {0, 0, 18, 120, {0, 0, 6}},
        {0, 10, 18, 0, {0, 0, 0}},         {0, 10, 0, 120, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const VisibleRows v = ComputeVisibleRows(c.top, c.count, c.rowHeight, c.area);
        EXPECT_EQ(v.first, c.expected.first);
        EXPECT_EQ(v.count, c.expected.count) << c.top << " " << c.count;
        EXPECT_EQ(v.full, c.expected.full);
    }
}

// The device list as the main window sets it up: 308 x 141 at (10, 50), three columns.
class ListViewTest : public testing::ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // The top level owns the list; the raw pointer stays valid until TearDown resets the top
        // level.
        list = &top->AddChild(std::make_unique<ListView>());
        list->SetId(kListId);
        list->Move(Rect::FromXYWH(10, 50, 308, 141));
        // The three columns are 96 + 122 + 88 = 306 pixels wide, two short of the list's 308, so x
        // 0..95 is Name, 96..217 is IP and 218..305 is Type.
        list->SetExtendedStyle(list->ExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES | LVS_EX_FULLROWSELECT);
        list->InsertColumn(0, "Name", ColumnAlign::Left, 96);
        list->InsertColumn(1, "IP", ColumnAlign::Center, 122);
        list->InsertColumn(2, "Type", ColumnAlign::Center, 88);
        backend->Flush();
    }
    // Row i reads "host<i>", "192.168.1.<i>", "NAS" and is appended at the end; the flush lets the
    // scroll bar and layout follow the new count.
    void AddRows(int n) {
        for (int i = 0; i < n; ++i) {
            const int32_t row = list->InsertItem(list->ItemCount(), "host" + std::to_string(i));
            list->SetItemText(row, 1, "192.168.1." + std::to_string(i));
            list->SetItemText(row, 2, "NAS");
        }
        backend->Flush();
    }
    // The middle of a row, in the top level's coordinates.
    Point RowPoint(int32_t row, int32_t x = 40) const {
        const Rect r = list->ItemRect(row);
        // Adds the list's offset (10, 50) in the top level; the y is the row's vertical middle,
        // and the x is 40 by default, inside the Name column.
        return {10 + r.left + x, 50 + (r.top + r.bottom) / 2};
    }
    // Hands back the commands recorded so far and empties the record, so each check sees only what
    // happened since the previous Take.
    std::vector<Cmd> Take() { return std::exchange(top->commands, {}); }

    ListView* list = nullptr;
};

// Inserting at 0 twice puts "b" above "a". Writing to a missing row fails, and reading an unset
// cell or a missing row gives "". An index past the end appends, here as row 2. Deleting row 0
// moves the selected row 2 to index 1, and clearing the list leaves no selection.
TEST_F(ListViewTest, RowsKeepTheirTextsAndOrder) {
    list->InsertItem(0, "a");
    list->InsertItem(0, "b");
    EXPECT_TRUE(list->SetItemText(0, 2, "type-b"));
    EXPECT_FALSE(list->SetItemText(5, 0, "x"));
    EXPECT_EQ(list->ItemText(0, 0), "b");
    EXPECT_EQ(list->ItemText(1, 0), "a");
    EXPECT_EQ(list->ItemText(0, 2), "type-b");
    EXPECT_EQ(list->ItemText(0, 1), "");
    EXPECT_EQ(list->ItemText(7, 0), "");
    EXPECT_EQ(list->InsertItem(99, "c"), 2);
    list->SetSelected(2, true);
    EXPECT_TRUE(list->DeleteItem(0));
    EXPECT_EQ(list->NextSelected(), 1);
    list->DeleteAllItems();
    EXPECT_EQ(list->ItemCount(), 0);
    EXPECT_EQ(list->NextSelected(), -1);
}

TEST_F(ListViewTest, ClicksSelectAndNotifyTheParent) {
    AddRows(3);
    backend->Click(*top, RowPoint(1));
    EXPECT_EQ(list->NextSelected(), 1);
    EXPECT_EQ(Take(), (std::vector<Cmd>{{kListId, LVN_ITEMCHANGED}, {kListId, NM_CLICK}}));
    EXPECT_TRUE(list->HasFocus());

    // Clicking the same row again changes nothing but still tells of the click.
    backend->Advance(std::chrono::seconds(1));
    backend->Click(*top, RowPoint(1));
    EXPECT_EQ(Take(), (std::vector<Cmd>{{kListId, NM_CLICK}}));

    // Below the last row: the selection goes.
    backend->Advance(std::chrono::seconds(1));
    // In list coordinates this is (50, 130), below the three rows, so it hits no row.
    backend->Click(*top, {60, 180});
    EXPECT_EQ(list->NextSelected(), -1);
    EXPECT_EQ(Take(), (std::vector<Cmd>{{kListId, LVN_ITEMCHANGED}, {kListId, NM_CLICK}}));
}

TEST_F(ListViewTest, DoubleClickNotifiesOnce) {
    AddRows(3);
    // x 200 falls in the IP column, which still holds the row because full-row selection is on.
    // The second click sends NM_DBLCLK only: no new item change and no second NM_CLICK.
    backend->Click(*top, RowPoint(2, 200));
    backend->Click(*top, RowPoint(2, 200));
    EXPECT_EQ(Take(), (std::vector<Cmd>{{kListId, LVN_ITEMCHANGED}, {kListId, NM_CLICK}, {kListId, NM_DBLCLK}}));
    EXPECT_EQ(list->NextSelected(), 2);
}

TEST_F(ListViewTest, ControlTogglesAndShiftExtends) {
    AddRows(6);
    backend->Click(*top, RowPoint(1));
    backend->Advance(std::chrono::seconds(1));
    // Control adds row 4 without dropping row 1, and row 4 becomes the anchor; NextSelected(1)
    // searches after row 1.
    backend->Click(*top, RowPoint(4), MouseButton::Left, kControl);
    EXPECT_EQ(list->SelectedCount(), 2);
    EXPECT_EQ(list->NextSelected(1), 4);
    backend->Advance(std::chrono::seconds(1));
    // The range 2..4 replaces the earlier selection, so row 1 drops out and 2, 3, 4 remain.
    backend->Click(*top, RowPoint(2), MouseButton::Left, kShift); // from the anchor 4
    EXPECT_EQ(list->SelectedCount(), 3);
    EXPECT_EQ(list->NextSelected(), 2);
    backend->Advance(std::chrono::seconds(1));
    // Control-clicking a selected row clears it and leaves 2 and 3, so nothing is found after row
    // 3.
    backend->Click(*top, RowPoint(4), MouseButton::Left, kControl);
    EXPECT_EQ(list->NextSelected(3), -1);
}

TEST_F(ListViewTest, WithoutFullRowSelectOnlyTheFirstColumnHoldsTheRow) {
    AddRows(2);
    // SetExtendedStyle replaces the whole style, so this also drops full-row selection.
    list->SetExtendedStyle(LVS_EX_GRIDLINES);
    EXPECT_EQ(list->HitTest({150, list->ItemRect(0).top + 2}), -1);
    EXPECT_EQ(list->HitTest({50, list->ItemRect(0).top + 2}), 0);
    list->SetExtendedStyle(LVS_EX_FULLROWSELECT);
    EXPECT_EQ(list->HitTest({150, list->ItemRect(0).top + 2}), 0);
    EXPECT_EQ(list->HitTest({320, list->ItemRect(0).top + 2}), -1); // beyond the columns
}

TEST_F(ListViewTest, KeysMoveTheSelectionAndEnterIsLeftToTheDialog) {
    AddRows(20);
    list->SetFocus();
    struct Step {
        Key key;
        int32_t selected;
    };
    // Down with nothing selected picks row 0, and Up at row 0 stays there. The PageDown target is
    // worked out before any key is pressed: from row 0 it moves by the number of whole rows that
    // fit.
    const Step steps[] = {{Key::Down, 0},
                          {Key::Down, 1},
                          {Key::Up, 0},
                          {Key::Up, 0},
                          {Key::End, 19},
                          {Key::Home, 0},
                          {Key::PageDown, 0 + list->RowsArea().Height() / list->RowHeight()}};
    for (const Step& s : steps) {
        backend->KeyPress(*top, s.key);
        EXPECT_EQ(list->NextSelected(), s.selected) << int(s.key);
        EXPECT_EQ(list->SelectedCount(), 1);
    }
    backend->KeyPress(*top, Key::End);
    EXPECT_GT(list->TopIndex(), 0); // scrolled so the last row shows
    EXPECT_LT(list->ItemRect(19).bottom, list->RowsArea().bottom + 1);
    // Shift extends from row 19 to row 18 instead of moving the selection.
    backend->KeyPress(*top, Key::Up, kShift);
    EXPECT_EQ(list->SelectedCount(), 2);
    EXPECT_EQ(top->oks, 0);
    // The list does not consume Enter; it reaches the top level's OnOk.
    backend->KeyPress(*top, Key::Enter);
    EXPECT_EQ(top->oks, 1);
}

TEST_F(ListViewTest, ScrollBarShowsOnlyWhenRowsDoNotFit) {
    // The number of whole rows that fit. Exactly that many needs no scroll bar, and one more does.
    const int32_t full = list->RowsArea().Height() / list->RowHeight();
    AddRows(full);
    EXPECT_FALSE(list->VerticalScrollBar().IsVisible());
    EXPECT_EQ(list->RowsArea().right, 308);
    AddRows(1);
    ASSERT_TRUE(list->VerticalScrollBar().IsVisible());
    // The visible bar takes its width from the right edge of both the rows area and the header.
    EXPECT_EQ(list->RowsArea().right, 308 - ListView::kScrollBarWidth);
    EXPECT_EQ(list->Header().GetRect().right, 308 - ListView::kScrollBarWidth);
    const ScrollInfo info = list->VerticalScrollBar().Info();
    // With full + 1 rows the range is 0..full and a page holds full rows.
    EXPECT_EQ(info.max, full);
    EXPECT_EQ(info.page, full);
    list->DeleteAllItems();
    backend->Flush();
    EXPECT_FALSE(list->VerticalScrollBar().IsVisible());
}

TEST_F(ListViewTest, WheelAndScrollBarMoveByRowsWithinLimits) {
    AddRows(30);
    const int32_t full = list->RowsArea().Height() / list->RowHeight();
    const Point inside = RowPoint(0);
    // -120 is one notch towards the end.
    backend->Wheel(*top, inside, -120);
    EXPECT_EQ(list->TopIndex(), ListView::kWheelRows);
    backend->Wheel(*top, inside, -60);
    EXPECT_EQ(list->TopIndex(), ListView::kWheelRows); // half a notch waits for the other half
    backend->Wheel(*top, inside, -60);
    EXPECT_EQ(list->TopIndex(), 2 * ListView::kWheelRows);
    // Fifty notches would pass the end, so the top index stops where the last page is in view, and
    // the bar's position follows it.
    backend->Wheel(*top, inside, -120 * 50);
    EXPECT_EQ(list->TopIndex(), 30 - full);
    EXPECT_EQ(list->VerticalScrollBar().Position(), 30 - full);
    backend->Wheel(*top, inside, 120 * 50);
    EXPECT_EQ(list->TopIndex(), 0);

    // The bar's down arrow, at the bottom right of the list.
    backend->Click(*top, {10 + 300, 50 + 135});
    EXPECT_EQ(list->TopIndex(), 1);
    // One line down moves exactly one row: row 1 now starts at the top of the rows area, and a hit
    // just inside it finds row 1.
    EXPECT_EQ(list->ItemRect(1).top, list->RowsArea().top);
    EXPECT_EQ(list->HitTest({40, list->RowsArea().top + 1}), 1);
}

TEST_F(ListViewTest, WheelOverTheScrollBarOrTheHeaderScrollsTheList) {
    AddRows(30);
    backend->Flush();
    const Rect bar = list->VerticalScrollBar().GetRect();
    const Rect header = list->Header().GetRect();
    ASSERT_TRUE(list->VerticalScrollBar().IsVisible());
    // Centres of the bar and the header, in list coordinates; Wheel needs top-level coordinates,
    // so each is converted with ClientToParent.
    for (const Point at : {Point{(bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2},
                           Point{(header.left + header.right) / 2, (header.top + header.bottom) / 2}}) {
        list->SetTopIndex(0);
        backend->Wheel(*top, list->ClientToParent(at), -120);
        EXPECT_EQ(list->TopIndex(), ListView::kWheelRows) << at.x << "," << at.y;
    }
    // Scrolling by wheel records no commands at the parent.
    EXPECT_TRUE(top->commands.empty());
}

TEST_F(ListViewTest, PaintsSelectionGridAndOnlyRowsInView) {
    AddRows(3);
    backend->Click(*top, RowPoint(1));
    const Rect selected = list->ItemRect(1);
    const Rect plain = list->ItemRect(0);
    Surface shot = backend->Snapshot(*list);
    // x 290 lies in the Type column, past any text, so it is lit only because the whole row is.
    EXPECT_EQ(shot.Pixel(290, selected.top + 3), ListView::kSelectionColor); // full row, past the text
    EXPECT_EQ(shot.Pixel(290, plain.top + 3), 0xFFFFFFFFu);
    EXPECT_EQ(shot.Pixel(290, plain.bottom - 1), ListView::kGridColor);
    // x 95 is the last pixel of the Name column and y 135 is below the three rows, so the vertical
    // grid line continues into empty space.
    EXPECT_EQ(shot.Pixel(95, 135), ListView::kGridColor); // the column line runs below the rows

    // Without the focus the selection stays, muted.
    top->SetFocus();
    shot = backend->Snapshot(*list);
    EXPECT_EQ(shot.Pixel(290, selected.top + 3), ListView::kInactiveSelectionColor);

    // Without full-row selection only the first column is lit.
    list->SetFocus();
    list->SetExtendedStyle(0);
    shot = backend->Snapshot(*list);
    // Without full-row selection the highlight stops at the Name column's 96-pixel width: x 90 is
    // lit and x 100 is white.
    EXPECT_EQ(shot.Pixel(90, selected.top + 3), ListView::kSelectionColor);
    EXPECT_EQ(shot.Pixel(100, selected.top + 3), 0xFFFFFFFFu);
}

// A header that takes over its height and its look, as the skinned headers do.
class TallRedHeader : public HeaderView {
protected:
    // The header keeps the top 30 pixels of the area and gives everything below them to the rows.
    HeaderLayout OnLayout(const Rect& area) override {
        return {{area.left, area.top, area.right, area.top + 30}, {area.left, area.top + 30, area.right, area.bottom}};
    }
    void OnPaint(Surface& surface) override { Graphics(surface).FillRect(ClientRect(), 0xFFFF0000); }
};

TEST_F(ListViewTest, ASubclassedHeaderLaysOutAndPaintsItself) {
    AddRows(2);
    list->ReplaceHeader(std::make_unique<TallRedHeader>());
    backend->Flush();
    // The list takes both the rows area and the header rectangle from the replacement's OnLayout.
    EXPECT_EQ(list->RowsArea().top, 30);
    EXPECT_EQ(list->Header().GetRect(), (Rect{0, 0, 308, 30}));
    EXPECT_EQ(list->Header().ItemCount(), 3);
    EXPECT_EQ(list->Header().ItemText(1), "IP");
    // The replacement still holds the list's columns, so IP spans 96..218 at the new height, and
    // indexes out of range give no value.
    EXPECT_EQ(list->Header().ItemRect(1), (Rect{96, 0, 218, 30}));
    EXPECT_FALSE(list->Header().ItemText(3).has_value());
    EXPECT_FALSE(list->Header().ItemRect(-1).has_value());
    const Surface shot = backend->Snapshot(*list);
    EXPECT_EQ(shot.Pixel(150, 29), 0xFFFF0000u);
    // y 31 is just under the 30-pixel header, so it already falls in row 0.
    EXPECT_EQ(list->HitTest({40, 31}), 0);
}

TEST_F(ListViewTest, DefaultHeaderShowsTheHeadings) {
    const Surface shot = backend->Snapshot(list->Header());
    int dark = 0;
    for (int y = 0; y < shot.Height(); ++y) {
        for (int x = 0; x < 96; ++x) {
            // Counts pixels in the Name column whose low byte is below 0x80, as dark pixels of the
            // heading text.
            dark += (shot.Pixel(x, y) & 0xFF) < 0x80;
        }
    }
    EXPECT_GT(dark, 5); // "Name" was written
    EXPECT_GE(list->Header().GetRect().Height(), 16);
}

} // namespace
} // namespace platform
