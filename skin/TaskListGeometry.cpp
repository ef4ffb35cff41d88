/*
 * Pixel arithmetic for the task list: row spans, hit tests, scroll bar need and placement, band
 * rows, icon and text positions, and progress bar boxes. Rows are rowHeight tall, except the
 * single selected row, which is singleRowHeight tall and pushes the rows after it down. Row
 * positions start below headerHeight and move up by the vertical scroll. Columns start at the left
 * edge and move left by the horizontal scroll. None of the functions keeps state; each works only
 * from the values passed in.
 */
#include "skin/TaskListGeometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

RowSpan TaskRowSpan(const TaskListMetrics& m, int32_t row, int32_t single, int32_t vScroll) {
    RowSpan span;
    if (single < 0 || row <= single) {
        // With rowHeight 20, singleRowHeight 50, single 2, header 30 and no scroll, row 2 spans 70
        // .. 119 and row 3 starts at 2 * 20 + 50 + 30 = 120.
        span.top = row * m.rowHeight;
        span.bottom = span.top + (row == single ? m.singleRowHeight : m.rowHeight) - 1;
    } else {
        span.top = (row - 1) * m.rowHeight + m.singleRowHeight;
        span.bottom = span.top + m.rowHeight - 1;
    }
    const int32_t shift = m.headerHeight - vScroll;
    return {span.top + shift, span.bottom + shift};
}

int32_t TaskHitTestRow(const TaskListMetrics& m, int32_t y, int32_t vScroll, int32_t single, int32_t itemCount) {
    const int32_t offset = y + vScroll - m.headerHeight;
    // Above the first row: truncating division would call it row 0.
    if (offset < 0 || m.rowHeight <= 0) {
        return -1;
    }
    int32_t row = offset / m.rowHeight;
    if (single >= 0) {
        // With the same metrics, offset 95 is at or past 90, so the row is (95 + 20 - 50) / 20 =
        // 3; offset 85 falls inside the single row 2.
        if (offset >= m.singleRowHeight + m.rowHeight * single) {
            row = (offset + m.rowHeight - m.singleRowHeight) / m.rowHeight;
        } else if (offset < m.rowHeight * single) {
            row = offset / m.rowHeight;
        } else {
            row = single;
        }
    }
    // A point below the last row gives -1, the same as a point above the first.
    return row < itemCount ? row : -1;
}

int32_t TaskHitTestColumn(std::span<const int32_t> widths, int32_t x, int32_t hScroll) {
    int32_t start = -hScroll;
    for (size_t k = 0; k < widths.size(); ++k) {
        // Spans are half-open, so an x on a column's right edge belongs to the next column and a
        // zero-width column never matches.
        if (x >= start && x < start + widths[k]) {
            return int32_t(k);
        }
        start += widths[k];
    }
    return -1;
}

TaskScrollLayout TaskScrollBarLayout(const TaskListMetrics& m, platform::Size client, int32_t itemCount,
                                     bool singleSelection, std::span<const int32_t> widths) {
    TaskScrollLayout layout;
    if (itemCount <= 0) {
        return layout;
    }
    layout.rowsHeight = singleSelection ? (itemCount - 1) * m.rowHeight + m.singleRowHeight : itemCount * m.rowHeight;
    // The page always leaves room for the horizontal bar.
    layout.rowsPage = client.height - m.headerHeight - m.hScrollHeight;
    // Need 1 means the rows do not fit even without a horizontal bar, 2 that they fit only without
    // one, and 3 that they fit either way; horizontalNeed grades the columns the same way against
    // the vertical bar.
    const int verticalNeed = layout.rowsHeight > client.height - m.headerHeight ? 1
                             : layout.rowsHeight > layout.rowsPage              ? 2
                                                                                : 3;
    layout.columnsWidth = std::accumulate(widths.begin(), widths.end(), 0);
    layout.columnsPage = client.width - m.vScrollWidth;
    const int horizontalNeed = layout.columnsWidth > client.width          ? 1
                               : layout.columnsWidth <= layout.columnsPage ? 3
                                                                           : 2;
    // A bar that shows takes room from the other direction, which may then need its
    // bar too; when both only just do not fit, neither shows.
    switch (verticalNeed) {
    case 1:
        layout.vertical = true;
        layout.horizontal = horizontalNeed != 3;
        break;
    // Vertical need 2 with horizontal need 1 shows both bars, because the horizontal bar then
    // takes the room the rows needed.
    case 2: layout.vertical = layout.horizontal = horizontalNeed == 1; break;
    default: layout.horizontal = horizontalNeed == 1; break;
    }
    return layout;
}

TaskScrollPlacement PlaceTaskScrollBars(const TaskListMetrics& m, const platform::Rect& client, bool verticalShown,
                                        bool horizontalShown) {
    TaskScrollPlacement placement;
    // The vertical bar starts at headerHeight, leaving the header band clear.
    placement.vertical = {client.right - m.vScrollWidth, m.headerHeight, client.right,
                          client.bottom - (horizontalShown ? m.hScrollHeight : 0)};
    placement.horizontal = {client.left, client.bottom - m.hScrollHeight,
                            client.right - (verticalShown ? m.vScrollWidth : 0), client.bottom};
    return placement;
}

int32_t TaskStatusIconSlice(std::string_view status, std::string_view column14, std::string_view column16) {
    struct CodeSlice {
        std::string_view code;
        int32_t slice;
    };
    // R picks slice 4 or 0 by column 16. Any code not listed here gets slice 3 when column 14 has
    // text and no icon (-1) when it is empty.
    static constexpr CodeSlice kSlices[] = {{"W", 2}, {"S", 1}, {"C", 5}, {"P", 6}, {"E", 3}, {"J", 4}, {"D", 3}};
    if (status == "R") {
        return column16 == "1" ? 4 : 0;
    }
    for (const CodeSlice& entry : kSlices) {
        if (status == entry.code) {
            return entry.slice;
        }
    }
    return column14.empty() ? -1 : 3;
}

platform::Point TaskStatusIconPoint(platform::Point imagePos, const platform::Rect& client, int32_t hScroll,
                                    int32_t rowTop) {
    return {imagePos.x + client.left - hScroll + 10, imagePos.y + rowTop + 6};
}

platform::RectF TaskCellTextBox(int32_t cellLeft, int32_t cellWidth, int32_t rowTop, int32_t hScroll) {
    return {double(cellLeft - hScroll), double(rowTop + 8), double(cellWidth), 16.0};
}

ProgressCellBoxes TaskProgressBoxes(const ProgressMeasures& m, int32_t cellLeft, int32_t cellRight, int32_t rowTop,
                                    int32_t hScroll, int32_t percent) {
    ProgressCellBoxes boxes;
    // The room excludes the bar's left offset, and the track is narrowed to it.
    const int32_t room = cellRight - cellLeft - m.left;
    if (room <= 0) {
        return boxes;
    }
    boxes.drawn = true;
    const int32_t width = std::min(m.width, room);
    const int32_t x = cellLeft + m.left - hScroll;
    const int32_t y = rowTop + m.top;
    boxes.track = platform::Rect::FromXYWH(x, y, width, m.height);
    // Rounded like a multiply-divide; a percentage outside 0 .. 100 never leaves the track.
    const int32_t filled = int32_t(std::lround(double(m.width) * percent / 100.0));
    boxes.fill = platform::Rect::FromXYWH(x, y, std::clamp(filled, 0, width), m.height);
    // The text box keeps the full bar width even when the track is narrowed.
    boxes.text = {double(x), double(y), double(m.width), double(m.height)};
    return boxes;
}

int32_t LeadingInteger(std::string_view text) {
    // Leading whitespace and one '+' are skipped: "42%" gives 42, "-5" gives -5, and empty text,
    // no digits or a value beyond int32 all give 0.
    const size_t start = text.find_first_not_of(" \t\n\v\f\r");
    if (start == std::string_view::npos) {
        return 0;
    }
    text.remove_prefix(start);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() ? value : 0;
}

platform::Rect TaskBandRect(platform::Point start, platform::Point point, const platform::Rect& client,
                            int32_t headerHeight) {
    // Only the moving corner is clamped, x to 0 .. client.right and y to headerHeight ..
    // client.bottom; the start point is used as stored.
    const int32_t x = std::clamp(point.x, 0, std::max(0, client.right));
    const int32_t y = std::min(std::max(point.y, headerHeight), client.bottom);
    return {std::min(start.x, x), std::min(start.y, y), std::max(start.x, x), std::max(start.y, y)};
}

RowRange TaskBandRows(const TaskListMetrics& m, const platform::Rect& band, int32_t vScroll, int32_t itemCount) {
    RowRange range;
    if (m.rowHeight <= 0 || itemCount <= 0) {
        return range;
    }
    const int32_t origin = m.headerHeight - vScroll;
    // First row whose bottom edge lies below the band's top, last whose top lies above its bottom.
    const int32_t above = band.top - origin;
    const int32_t below = band.bottom - origin;
    // With rowHeight 20, origin 30 and a band from 45 to 65, above is 15 and below 35, so the
    // first row is 0 and the last (35 - 1) / 20 = 1. A band ending at or above the first row gives
    // last -1, an empty range.
    range.first = above < 0 ? 0 : above / m.rowHeight;
    range.last = below <= 0 ? -1 : std::min(itemCount - 1, (below - 1) / m.rowHeight);
    return range;
}

int32_t TaskScrollBy(int32_t position, int32_t delta, int32_t min, int32_t max, int32_t page) {
    // The sum is taken in 64 bits so a large delta cannot overflow. The upper bound never drops
    // below min, so with min 0, max 300 and page 400 the position stays 0.
    const int64_t moved = int64_t(position) + delta;
    return int32_t(std::clamp<int64_t>(moved, min, std::max<int64_t>(min, int64_t(max) - page)));
}
