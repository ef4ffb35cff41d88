#pragma once

#include "platform/base/Geometry.h"
#include "platform/gfx/TextFormat.h"

#include <cstdint>
#include <span>
#include <string_view>

// The task list's arithmetic, apart from any drawing: where rows, cells, icons,
// progress bars, the band and the scroll bars go. Client coordinates, pixels.

struct TaskListMetrics {
    int32_t rowHeight = 30;
    int32_t singleRowHeight = 30;
    int32_t headerHeight = 20;
    int32_t vScrollWidth = 16;
    int32_t hScrollHeight = 16;
};

// Both edges included, as the rows are drawn.
struct RowSpan {
    int32_t top = 0;
    int32_t bottom = 0;
};

// Row row when single is the only selected row (-1: none) and the rows are scrolled
// by vScroll.
RowSpan TaskRowSpan(const TaskListMetrics& m, int32_t row, int32_t single, int32_t vScroll);
// The row under client y, or -1 above the first row and below the last.
int32_t TaskHitTestRow(const TaskListMetrics& m, int32_t y, int32_t vScroll, int32_t single, int32_t itemCount);
// The column under client x when the columns are scrolled by hScroll, or -1.
int32_t TaskHitTestColumn(std::span<const int32_t> widths, int32_t x, int32_t hScroll);

struct TaskScrollLayout {
    bool vertical = false;
    bool horizontal = false;
    int32_t rowsHeight = 0;   // the vertical bar's maximum
    int32_t rowsPage = 0;     // its page
    int32_t columnsWidth = 0; // the horizontal bar's maximum
    int32_t columnsPage = 0;  // its page
};
// Which bars show and their numbers, for a client area of client size.
TaskScrollLayout TaskScrollBarLayout(const TaskListMetrics& m, platform::Size client, int32_t itemCount,
                                     bool singleSelection, std::span<const int32_t> widths);

struct TaskScrollPlacement {
    platform::Rect vertical;
    platform::Rect horizontal;
};
TaskScrollPlacement PlaceTaskScrollBars(const TaskListMetrics& m, const platform::Rect& client, bool verticalShown,
                                        bool horizontalShown);

// The slice of the state icon strip for a row's status code (column 2), given
// columns 14 and 16; -1 for no icon.
int32_t TaskStatusIconSlice(std::string_view status, std::string_view column14, std::string_view column16);
// The state icon's top-left corner for a row whose top is rowTop.
platform::Point TaskStatusIconPoint(platform::Point imagePos, const platform::Rect& client, int32_t hScroll,
                                    int32_t rowTop);

// The box a plain cell's text is laid out in: 16 pixels high, 8 below the row top.
platform::RectF TaskCellTextBox(int32_t cellLeft, int32_t cellWidth, int32_t rowTop, int32_t hScroll);

struct ProgressMeasures {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};
struct ProgressCellBoxes {
    bool drawn = false;   // false: the cell is too narrow for anything
    platform::Rect track; // part of the track image shown, placed
    platform::Rect fill;  // part of the fill image shown, placed
    platform::RectF text; // where the percentage is centred
};
// A progress cell spanning cellLeft .. cellRight whose text starts with percent.
ProgressCellBoxes TaskProgressBoxes(const ProgressMeasures& m, int32_t cellLeft, int32_t cellRight, int32_t rowTop,
                                    int32_t hScroll, int32_t percent);
// The integer a text starts with, after blanks, with an optional sign; 0 when none.
int32_t LeadingInteger(std::string_view text);

// The band from start to point, point kept inside the rows area of client.
platform::Rect TaskBandRect(platform::Point start, platform::Point point, const platform::Rect& client,
                            int32_t headerHeight);

struct RowRange {
    int32_t first = 0;
    int32_t last = -1; // empty when last < first
};
// The rows a band covers (rows of rowHeight, none singled out).
RowRange TaskBandRows(const TaskListMetrics& m, const platform::Rect& band, int32_t vScroll, int32_t itemCount);

// A scroll position moved by delta, kept within min .. max - page.
int32_t TaskScrollBy(int32_t position, int32_t delta, int32_t min, int32_t max, int32_t page);
