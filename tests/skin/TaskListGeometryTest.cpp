/*
 * Table-driven checks of the task list's free geometry functions. They cover whether scroll bars
 * are needed and where they go, row spans and hit tests around a single selection of its own
 * height, column hit tests, status icon choice, placement of cell text, icons and progress bars,
 * leading integer parsing, and the rubber band's rectangle and rows. The expected values imply
 * rows 30 high below a 20 pixel header and 16 pixel scroll bars.
 */
#include "skin/TaskListGeometry.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using platform::Rect;

const TaskListMetrics kDefaults;
// A taller single selection shows where rows move.
const TaskListMetrics kTallSingle{30, 50, 20, 16, 16};

TEST(TaskListGeometryTest, ScrollBarTable) {
    const std::vector<int32_t> fit{100, 100};      // 200: fits any width used here
    const std::vector<int32_t> wide{300, 300};     // 600: wider than the client
    const std::vector<int32_t> justWide{200, 190}; // 390: wider than 400 - 16 only
    struct Case {
        const char* what;
        int32_t rows;
        bool single;
        platform::Size client;
        const std::vector<int32_t>& widths;
        bool vertical;
        bool horizontal;
    };
    // In a 400 x 200 client the rows area is 180 high, or 164 with a horizontal bar, and the
    // columns get 400, or 384 with a vertical bar. Six rows (180) and 390 wide columns each fit
    // only while the other bar is absent, so no bar is shown. Ten rows force a vertical bar, which
    // then leaves too little room for the 390 wide columns.
    const Case cases[] = {
        {"ten rows, 200 high", 10, false, {400, 200}, fit, true, false},
        {"rows fit, columns do not", 3, false, {400, 200}, wide, false, true},
        {"neither fits", 10, false, {400, 200}, wide, true, true},
        {"rows need the room of the bar, columns fit", 6, false, {400, 200}, fit, false, false},
        {"both only just do not fit", 6, false, {400, 200}, justWide, false, false},
        {"rows do not fit, columns only just", 10, false, {400, 200}, justWide, true, true},
        {"rows fit with room to spare, columns only just", 3, false, {400, 200}, justWide, false, false},
        {"everything fits", 2, false, {400, 200}, fit, false, false},
        {"no rows", 0, false, {400, 200}, wide, false, false},
    };
    for (const Case& c : cases) {
        const TaskScrollLayout layout = TaskScrollBarLayout(kDefaults, c.client, c.rows, c.single, c.widths);
        EXPECT_EQ(layout.vertical, c.vertical) << c.what;
        EXPECT_EQ(layout.horizontal, c.horizontal) << c.what;
    }
    const TaskScrollLayout ten = TaskScrollBarLayout(kDefaults, {400, 200}, 10, false, fit);
    EXPECT_EQ(ten.rowsHeight, 300);
    EXPECT_EQ(ten.rowsPage, 164);
    EXPECT_EQ(ten.columnsWidth, 200);
    // 384 is the 400 wide client less the 16 pixel vertical bar that ten rows need.
    EXPECT_EQ(ten.columnsPage, 384);
    // A single selection counts with its own height.
    EXPECT_EQ(TaskScrollBarLayout(kTallSingle, {400, 200}, 10, true, fit).rowsHeight, 320);
}

TEST(TaskListGeometryTest, ScrollBarPlacementLeavesTheCornerFree) {
    const Rect client{0, 0, 400, 200};
    const TaskScrollPlacement both = PlaceTaskScrollBars(kDefaults, client, true, true);
    // With both bars, the vertical one runs from the header's bottom (20) to 184 and the
    // horizontal one stops at 384, which leaves the 16 x 16 corner to neither.
    EXPECT_EQ(both.vertical, (Rect{384, 20, 400, 184}));
    EXPECT_EQ(both.horizontal, (Rect{0, 184, 384, 200}));
    const TaskScrollPlacement one = PlaceTaskScrollBars(kDefaults, client, true, false);
    EXPECT_EQ(one.vertical, (Rect{384, 20, 400, 200}));
    EXPECT_EQ(PlaceTaskScrollBars(kDefaults, client, false, true).horizontal, (Rect{0, 184, 400, 200}));
}

TEST(TaskListGeometryTest, RowsAroundASingleSelection) {
    struct Case {
        int32_t row;
        int32_t single;
        int32_t vScroll;
        RowSpan span;
    };
    // Bottoms are inclusive. Row 3 scrolled by 50 gives 110 - 50 = 60..89. With row 2 selected,
    // row 2 is 50 high (80..129) and later rows follow it. Row 5 scrolled by 30 gives 20 + 4 * 30
    // + 50 - 30 = 160..189.
    const Case cases[] = {
        {0, -1, 0, {20, 49}}, {3, -1, 0, {110, 139}}, {3, -1, 50, {60, 89}},  {1, 2, 0, {50, 79}},
        {2, 2, 0, {80, 129}}, {3, 2, 0, {130, 159}},  {5, 2, 30, {160, 189}}, {0, 0, 0, {20, 69}},
    };
    for (const Case& c : cases) {
        const RowSpan span = TaskRowSpan(kTallSingle, c.row, c.single, c.vScroll);
        EXPECT_EQ(span.top, c.span.top) << "row " << c.row << " single " << c.single;
        EXPECT_EQ(span.bottom, c.span.bottom) << "row " << c.row << " single " << c.single;
    }
    // With the default heights a single selection moves nothing.
    for (int32_t row = 0; row < 6; ++row) {
        EXPECT_EQ(TaskRowSpan(kDefaults, row, 2, 0).top, TaskRowSpan(kDefaults, row, -1, 0).top);
        EXPECT_EQ(TaskRowSpan(kDefaults, row, 2, 0).bottom, TaskRowSpan(kDefaults, row, -1, 0).bottom);
    }
}

TEST(TaskListGeometryTest, HitTestRowMatchesTheRows) {
    struct Case {
        int32_t y;
        int32_t vScroll;
        int32_t single;
        int32_t row;
    };
    // Ten 30 pixel rows end at 319, so 320 is below them. With row 2 as the single selection the
    // rows end at 20 + 9 * 30 + 50 = 340. When scrolled by 30, y = 5 lands on row 0.
    const Case cases[] = {
        {20, 0, -1, 0},  {49, 0, -1, 0}, {50, 0, -1, 1}, {319, 0, -1, 9}, {320, 0, -1, -1}, // below the last row
        {19, 0, -1, -1}, {5, 0, -1, -1}, {5, 30, -1, 0}, {20, 60, -1, 2},                   // scrolled
        {79, 0, 2, 1},   {80, 0, 2, 2},  {129, 0, 2, 2}, {130, 0, 2, 3},  {340, 0, 2, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TaskHitTestRow(kTallSingle, c.y, c.vScroll, c.single, 10), c.row)
            << "y " << c.y << " scrolled " << c.vScroll << " single " << c.single;
    }
}

TEST(TaskListGeometryTest, HitTestColumnSkipsEmptyColumnsAndScrolls) {
    // The widths add up to 184, so x = 184 is past the last column; scrolled by 50, x = 0 lands at
    // 50, inside column 2 (34..133).
    const std::vector<int32_t> widths{34, 0, 100, 50};
    EXPECT_EQ(TaskHitTestColumn(widths, 0, 0), 0);
    EXPECT_EQ(TaskHitTestColumn(widths, 33, 0), 0);
    EXPECT_EQ(TaskHitTestColumn(widths, 34, 0), 2); // the empty column takes no room
    EXPECT_EQ(TaskHitTestColumn(widths, 183, 0), 3);
    EXPECT_EQ(TaskHitTestColumn(widths, 184, 0), -1);
    EXPECT_EQ(TaskHitTestColumn(widths, 0, 50), 2);
    EXPECT_EQ(TaskHitTestColumn(widths, -1, 0), -1);
}

TEST(TaskListGeometryTest, StatusIconTable) {
    struct Case {
        const char* status;
        const char* column14;
        const char* column16;
        int32_t slice;
    };
    // Only exact, upper-case, one-letter codes match. For "R", column 16 picks slice 4 or 0. An
    // unknown code shows slice 3 when column 14 has text and no icon when it is empty.
    const Case cases[] = {
        {"R", "", "1", 4},    {"R", "", "0", 0}, {"R", "x", "", 0},  {"W", "", "", 2}, {"S", "", "", 1},
        {"C", "", "", 5},     {"P", "", "", 6},  {"E", "", "", 3},   {"J", "", "", 4}, {"D", "", "", 3},
        {"X", "note", "", 3}, {"X", "", "", -1}, {"r", "", "1", -1}, {"", "", "", -1}, {"RR", "", "1", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TaskStatusIconSlice(c.status, c.column14, c.column16), c.slice)
            << '"' << c.status << "\" 14=" << c.column14 << " 16=" << c.column16;
    }
}

TEST(TaskListGeometryTest, TextsAndIconsFollowTheHorizontalScroll) {
    EXPECT_EQ(TaskCellTextBox(100, 80, 50, 0), (platform::RectF{100, 58, 80, 16}));
    EXPECT_EQ(TaskCellTextBox(100, 80, 50, 50), (platform::RectF{50, 58, 80, 16}));
    // The first point's coordinates are added and the horizontal scroll is taken away: 10 + 2 - 50
    // = -38 and 56 + 3 = 59.
    EXPECT_EQ(TaskStatusIconPoint({0, 0}, {0, 0, 300, 200}, 0, 50), (platform::Point{10, 56}));
    EXPECT_EQ(TaskStatusIconPoint({2, 3}, {0, 0, 300, 200}, 50, 50), (platform::Point{-38, 59}));
}

TEST(TaskListGeometryTest, ProgressCells) {
    // The track starts 8 right of the cell's left edge and 9 below the row top, 100 wide and 12
    // high (208..308, 59..71); at 45% the fill spans 45 pixels, to 253.
    const ProgressMeasures m{8, 9, 100, 12};
    const ProgressCellBoxes half = TaskProgressBoxes(m, 200, 318, 50, 0, 45);
    ASSERT_TRUE(half.drawn);
    EXPECT_EQ(half.track, (Rect{208, 59, 308, 71}));
    EXPECT_EQ(half.fill, (Rect{208, 59, 253, 71}));
    EXPECT_EQ(half.text, (platform::RectF{208, 59, 100, 12}));
    // Narrow cells cut the bar; a cell no wider than the left margin shows nothing.
    EXPECT_EQ(TaskProgressBoxes(m, 200, 260, 50, 0, 100).track, (Rect{208, 59, 260, 71}));
    EXPECT_EQ(TaskProgressBoxes(m, 200, 260, 50, 0, 100).fill, (Rect{208, 59, 260, 71}));
    // A cell whose right edge is 208 ends at the track's left margin, so nothing is drawn.
    EXPECT_FALSE(TaskProgressBoxes(m, 200, 208, 50, 0, 45).drawn);
    // Out-of-range percentages stay on the track.
    EXPECT_EQ(TaskProgressBoxes(m, 200, 400, 50, 0, 250).fill.Width(), 100);
    EXPECT_TRUE(TaskProgressBoxes(m, 200, 400, 50, 0, -20).fill.IsEmpty());
    // A horizontal scroll of 30 moves the track from 208 to 178.
    EXPECT_EQ(TaskProgressBoxes(m, 200, 400, 50, 30, 45).track.left, 178);
    // Without measures only the text is placed, from the cell's left edge and the row top.
    const ProgressCellBoxes bare = TaskProgressBoxes({}, 200, 318, 50, 0, 45);
    EXPECT_EQ(bare.text, (platform::RectF{200, 50, 0, 0}));
    EXPECT_TRUE(bare.track.IsEmpty());
}

TEST(TaskListGeometryTest, LeadingInteger) {
    // A leading sign is read and leading spaces are skipped. Text with no leading digits, or a
    // number too large for int32_t, gives 0.
    const std::pair<const char*, int32_t> cases[] = {
        {"45%", 45}, {"  7%", 7}, {"-3%", -3}, {"+12", 12}, {"%", 0}, {"", 0}, {"abc", 0}, {"99999999999%", 0},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(LeadingInteger(text), value) << '"' << text << '"';
    }
}

TEST(TaskListGeometryTest, BandStaysInTheRowsArea) {
    const Rect client{0, 0, 300, 200};
    // The two corners are put in order and clamped to the client below the 20 pixel header: {-40,
    // 5} becomes {0, 20} and {900, 900} becomes {300, 200}.
    EXPECT_EQ(TaskBandRect({50, 150}, {100, 180}, client, 20), (Rect{50, 150, 100, 180}));
    EXPECT_EQ(TaskBandRect({50, 150}, {10, 60}, client, 20), (Rect{10, 60, 50, 150}));
    EXPECT_EQ(TaskBandRect({50, 150}, {-40, 5}, client, 20), (Rect{0, 20, 50, 150}));
    EXPECT_EQ(TaskBandRect({50, 150}, {900, 900}, client, 20), (Rect{50, 150, 300, 200}));
}

TEST(TaskListGeometryTest, BandCoversTheRowsBetweenItsEdges) {
    struct Case {
        int32_t top;
        int32_t bottom;
        int32_t vScroll;
        int32_t first;
        int32_t last;
    };
    const Case cases[] = {
        {95, 150, 0, 2, 4},   // rows 2 (80..109) to 4 (140..169)
        {80, 110, 0, 2, 2},   // exactly row 2
        {79, 81, 0, 1, 2},    // one pixel either side of a boundary
        {20, 400, 0, 0, 9},   // everything
        {330, 380, 0, 10, 9}, // below the last row: nothing
        {95, 150, 60, 4, 6},  // scrolled by two rows
    };
    for (const Case& c : cases) {
        // An empty range comes back with first past last, as 10 and 9 for a band below the ten
        // rows.
        const RowRange rows = TaskBandRows(kDefaults, {0, c.top, 100, c.bottom}, c.vScroll, 10);
        EXPECT_EQ(rows.first, c.first) << c.top << ".." << c.bottom;
        EXPECT_EQ(rows.last, c.last) << c.top << ".." << c.bottom;
    }
}

TEST(TaskListGeometryTest, ScrollByStopsAtTheLastPage) {
    EXPECT_EQ(TaskScrollBy(0, 120, 0, 300, 164), 120);
    // Positions are held to 0..range - page: 120 + 120 = 240 is cut to 300 - 164 = 136, and a page
    // larger than the range leaves 0.
    EXPECT_EQ(TaskScrollBy(120, 120, 0, 300, 164), 136);
    EXPECT_EQ(TaskScrollBy(10, -120, 0, 300, 164), 0);
    EXPECT_EQ(TaskScrollBy(0, 120, 0, 100, 164), 0); // a page larger than the range
}

} // namespace
