/*
 * Implements a report-style list: rows of text cells under columns, a header child, a vertical
 * scroll bar child, selection with anchor and focus rows, and mouse, wheel and keyboard input.
 * UpdateLayout is the hub. When items, font, size or header change, it asks the header for the
 * split between header and rows, decides whether the scroll bar is needed, stores rowsArea_ and
 * clamps topIndex_ again. Painting, hit testing and scrolling all work from rowsArea_, topIndex_
 * and RowHeight. Input changes the selection inside ChangeSelection, which sends LVN_ITEMCHANGED
 * only when the selection really changed.
 */
#include "platform/widgets/ListView.h"

#include "platform/gfx/Graphics.h"
#include "platform/gfx/Surface.h"
#include "platform/widgets/HeaderView.h"
#include "platform/widgets/ScrollBar.h"
#include "platform/ui/SystemFont.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace platform {

namespace {

constexpr int32_t kCellPadding = 6;
constexpr int32_t kRowPadding = 4;
// Wheel delta for one notch; each whole notch scrolls kWheelRows rows.
constexpr int32_t kNotch = 120;

// Right maps to Far; Left and any unlisted value fall through to Near.
TextAlign ToTextAlign(ColumnAlign align) {
    switch (align) {
    case ColumnAlign::Center: return TextAlign::Center;
    case ColumnAlign::Right: return TextAlign::Far;
    case ColumnAlign::Left: break;
    }
    return TextAlign::Near;
}

// Taken before and after an input, so the parent hears only of real changes.
std::vector<bool> SelectionOf(const ListView& list) {
    std::vector<bool> selected(size_t(list.ItemCount()));
    for (int32_t i = 0; i < list.ItemCount(); ++i) {
        selected[size_t(i)] = list.IsSelected(i);
    }
    return selected;
}

int32_t RowHeightFor(const Font& font) {
    // An unusable font still leaves rows a usable height.
    const int32_t line = std::max(12, int32_t(std::ceil(font.LineHeight())));
    return line + kRowPadding;
}

} // namespace

void DrawCellText(Graphics& g, std::string_view text, const Font& font, const Rect& cell, ColumnAlign align,
                  Argb color) {
    const int32_t width = cell.Width() - 2 * kCellPadding;
    if (width <= 0 || cell.Height() <= 0 || text.empty()) {
        return; // a zero width would mean an unbounded box
    }
    TextFormat format;
    format.align = ToTextAlign(align);
    format.lineAlign = TextAlign::Center;
    format.ellipsis = true;
    g.DrawText(text, font, {double(cell.left + kCellPadding), double(cell.top), double(width), double(cell.Height())},
               color, format);
}

VisibleRows ComputeVisibleRows(int32_t topIndex, int32_t itemCount, int32_t rowHeight, int32_t areaHeight) {
    VisibleRows rows;
    if (rowHeight <= 0 || areaHeight <= 0) {
        return rows;
    }
    // full counts the rows that fit completely, reach the rows that are at least partly shown: a
    // 50-pixel area with 16-pixel rows gives full 3 and reach 4.
    rows.full = areaHeight / rowHeight;
    // first is clamped into 0..itemCount, so count is never negative and a top index past the end
    // shows no rows.
    rows.first = std::clamp(topIndex, 0, std::max(0, itemCount));
    const int32_t reach = (areaHeight + rowHeight - 1) / rowHeight;
    rows.count = std::max(0, std::min(reach, itemCount - rows.first));
    return rows;
}

ListView::ListView() : font_(SystemFont()) {
    SetTabStop(true);
    header_ = &AddChild(std::make_unique<HeaderView>());
    scrollBar_ = &AddChild(std::make_unique<ScrollBar>(ScrollOrientation::Vertical));
    scrollBar_->Show(false);
}

ListView::~ListView() = default;

int32_t ListView::InsertColumn(int32_t index, std::string heading, ColumnAlign align, int32_t width) {
    index = std::clamp(index, 0, ColumnCount());
    columns_.insert(columns_.begin() + index, {std::move(heading), align, std::max(0, width)});
    for (Row& row : rows_) {
        // Only rows that already have a cell at or past the insertion point get an empty cell
        // inserted; shorter rows stay short, since their missing cells read as empty.
        if (size_t(index) < row.texts.size()) {
            row.texts.insert(row.texts.begin() + index, std::string());
        }
    }
    header_->Invalidate();
    Invalidate();
    return index;
}

void ListView::SetColumnWidth(int32_t index, int32_t width) {
    if (index < 0 || index >= ColumnCount()) {
        return;
    }
    columns_[size_t(index)].width = std::max(0, width);
    header_->Invalidate();
    Invalidate();
}

int32_t ListView::InsertItem(int32_t index, std::string text) {
    index = std::clamp(index, 0, ItemCount());
    Row row;
    row.texts.push_back(std::move(text));
    rows_.insert(rows_.begin() + index, std::move(row));
    NotifyAccessible(*this, AccessibleChange::RowsInserted, index, 1);
    // Focus and anchor at or after the insertion point move down one so they still name the same
    // row; an unset -1 is never >= the clamped index and stays unset. Selection flags live in each
    // Row and move with it.
    for (int32_t* mark : {&focusRow_, &anchorRow_}) {
        if (*mark >= index) {
            ++*mark;
        }
    }
    UpdateLayout();
    Invalidate();
    return index;
}

bool ListView::SetItemText(int32_t row, int32_t column, std::string text) {
    if (row < 0 || row >= ItemCount() || column < 0) {
        return false;
    }
    std::vector<std::string>& texts = rows_[size_t(row)].texts;
    if (size_t(column) >= texts.size()) {
        // Cells grow on demand: setting column 3 of a one-cell row adds empty cells 1 and 2. Cells
        // beyond the column count are stored but not painted.
        texts.resize(size_t(column) + 1);
    }
    texts[size_t(column)] = std::move(text);
    NotifyAccessible(*this, AccessibleChange::Cells, row, 1);
    Invalidate();
    return true;
}

const std::string& ListView::ItemText(int32_t row, int32_t column) const {
    // A static empty string gives out-of-range cells a reference that stays valid after the call
    // returns.
    static const std::string kNone;
    if (row < 0 || row >= ItemCount() || column < 0) {
        return kNone;
    }
    const std::vector<std::string>& texts = rows_[size_t(row)].texts;
    return size_t(column) < texts.size() ? texts[size_t(column)] : kNone;
}

bool ListView::DeleteItem(int32_t row) {
    if (row < 0 || row >= ItemCount()) {
        return false;
    }
    rows_.erase(rows_.begin() + row);
    NotifyAccessible(*this, AccessibleChange::RowsDeleted, row, 1);
    for (int32_t* mark : {&focusRow_, &anchorRow_}) {
        // A deleted focus or anchor row becomes -1; marks after it shift up one.
        if (*mark == row) {
            *mark = -1;
        } else if (*mark > row) {
            --*mark;
        }
    }
    UpdateLayout();
    Invalidate();
    return true;
}

void ListView::DeleteAllItems() {
    // Emptying an empty list changes nothing on screen; a search's countdown does it every tick.
    if (rows_.empty() && focusRow_ == -1 && anchorRow_ == -1 && topIndex_ == 0) {
        return;
    }
    const int32_t count = ItemCount();
    rows_.clear();
    if (count > 0) {
        NotifyAccessible(*this, AccessibleChange::RowsDeleted, 0, count);
    }
    focusRow_ = anchorRow_ = -1;
    topIndex_ = 0;
    UpdateLayout();
    Invalidate();
}

bool ListView::IsSelected(int32_t row) const { return row >= 0 && row < ItemCount() && rows_[size_t(row)].selected; }

void ListView::SetSelected(int32_t row, bool selected) {
    if (row >= 0 && row < ItemCount() && rows_[size_t(row)].selected != selected) {
        rows_[size_t(row)].selected = selected;
        Invalidate();
    }
}

int32_t ListView::NextSelected(int32_t after) const {
    // max starts the scan at row 0 for any after below 0, so NextSelected(-1) finds the first
    // selected row.
    for (int32_t i = std::max(0, after + 1); i < ItemCount(); ++i) {
        if (rows_[size_t(i)].selected) {
            return i;
        }
    }
    return -1;
}

int32_t ListView::SelectedCount() const {
    return int32_t(std::count_if(rows_.begin(), rows_.end(), [](const Row& r) { return r.selected; }));
}

void ListView::SetExtendedStyle(uint32_t style) {
    extendedStyle_ = style;
    Invalidate();
}

void ListView::SetItemFont(Font font) {
    font_ = std::move(font);
    UpdateLayout();
    header_->Invalidate();
    Invalidate();
}

void ListView::SetItemTextColor(Argb color) {
    textColor_ = color;
    Invalidate();
}

void ListView::SetBackgroundColor(Argb color) {
    backgroundColor_ = color;
    Invalidate();
}

HeaderView& ListView::ReplaceHeader(std::unique_ptr<HeaderView> header) {
    // old keeps the removed header alive until the end of this method, then frees it.
    const std::unique_ptr<Window> old = RemoveChild(*header_);
    header_ = &AddChild(std::move(header));
    UpdateLayout();
    Invalidate();
    return *header_;
}

void ListView::SetOwnScrollBar(bool enabled) {
    ownScrollBar_ = enabled;
    UpdateLayout();
}

Rect ListView::ListClientRect() const { return CalcClientArea(ClientRect()); }

int32_t ListView::RowHeight() const { return RowHeightFor(font_); }

void ListView::UpdateLayout() {
    const Rect client = ListClientRect();
    HeaderLayout layout = header_->OnLayout(client);
    // The first pass assumes there is no scroll bar. The bar is shown only when there are more
    // items than fully visible rows and the client is wider than the bar; then the header is laid
    // out again in the narrower area.
    const int32_t full = ComputeVisibleRows(0, 0, RowHeight(), layout.rows.Height()).full;
    const bool needBar = !ownScrollBar_ && ItemCount() > full && client.Width() > kScrollBarWidth;
    if (needBar) {
        const Rect area{client.left, client.top, client.right - kScrollBarWidth, client.bottom};
        layout = header_->OnLayout(area);
        scrollBar_->Move({area.right, client.top, client.right, client.bottom});
    }
    if (header_->GetRect() != layout.header) {
        header_->Move(layout.header);
    }
    rowsArea_ = layout.rows;
    scrollBar_->Show(needBar);
    // Clamps the top row again against the new rows area and item count.
    SetTopIndex(topIndex_);
    UpdateScrollBar();
}

void ListView::UpdateScrollBar() {
    const VisibleRows visible = ComputeVisibleRows(topIndex_, ItemCount(), RowHeight(), rowsArea_.Height());
    // The range is in rows, from 0 to the last index, and the page is the number of fully visible
    // rows.
    scrollBar_->SetRange(0, std::max(0, ItemCount() - 1));
    scrollBar_->SetPage(std::max(1, visible.full));
    scrollBar_->SetPosition(topIndex_);
}

void ListView::SetTopIndex(int32_t row) {
    const int32_t full = std::max(1, ComputeVisibleRows(0, 0, RowHeight(), rowsArea_.Height()).full);
    // The top row stops where the last page is full: 100 items with 10 full rows clamp it to
    // 0..90. With fewer items than a page it stays 0.
    row = std::clamp(row, 0, std::max(0, ItemCount() - full));
    if (row != topIndex_) {
        topIndex_ = row;
        Invalidate();
    }
    // Set even when the top row did not change, so a thumb dragged past the end snaps back to the
    // clamped row.
    scrollBar_->SetPosition(topIndex_);
}

void ListView::EnsureVisible(int32_t row) {
    if (row < 0 || row >= ItemCount()) {
        return;
    }
    const int32_t full = std::max(1, ComputeVisibleRows(0, 0, RowHeight(), rowsArea_.Height()).full);
    if (row < topIndex_) {
        SetTopIndex(row);
    } else if (row >= topIndex_ + full) {
        // Scrolls just far enough that row is the last fully visible row: row 25 with 10 full rows
        // sets the top to 16.
        SetTopIndex(row - full + 1);
    }
}

Rect ListView::ItemRect(int32_t row) const {
    int32_t width = 0;
    for (const ListColumn& column : columns_) {
        width += column.width;
    }
    // Rows above topIndex_ get tops above rowsArea_. The rectangle is as wide as the sum of the
    // column widths, not the area.
    const int32_t top = rowsArea_.top + (row - topIndex_) * RowHeight();
    return {rowsArea_.left, top, rowsArea_.left + width, top + RowHeight()};
}

int32_t ListView::HitTest(Point point) const {
    if (!rowsArea_.Contains(point)) {
        return -1;
    }
    // Integer division by the row height picks the row under the point; points below the last item
    // miss.
    const int32_t row = topIndex_ + (point.y - rowsArea_.top) / RowHeight();
    if (row >= ItemCount()) {
        return -1;
    }
    // Without full-row selection only the first column holds the row.
    Rect hit = ItemRect(row);
    if (!(extendedStyle_ & LVS_EX_FULLROWSELECT) && !columns_.empty()) {
        hit.right = hit.left + columns_.front().width;
    }
    return hit.Contains(point) ? row : -1;
}

void ListView::OnSize(Size) { UpdateLayout(); }

void ListView::OnPaint(Surface& surface) {
    {
        Graphics g(surface);
        g.FillRect(ListClientRect(), backgroundColor_);
        g.SetClip(rowsArea_);
        PaintRows(g);
    }
    PaintFrame(surface);
}

void ListView::PaintRows(Graphics& g) {
    const int32_t rowHeight = RowHeight();
    const VisibleRows visible = ComputeVisibleRows(topIndex_, ItemCount(), rowHeight, rowsArea_.Height());
    const bool fullRow = extendedStyle_ & LVS_EX_FULLROWSELECT;
    // Without focus, selected rows use the inactive color and their text keeps the normal color.
    const bool active = HasFocus();
    for (int32_t i = visible.first; i < visible.first + visible.count; ++i) {
        const Row& row = rows_[size_t(i)];
        const Rect bounds = ItemRect(i);
        Rect highlight = bounds;
        // Without full-row selection only the first column's cell is highlighted, matching
        // HitTest.
        if (!fullRow && !columns_.empty()) {
            highlight.right = highlight.left + columns_.front().width;
        }
        if (row.selected) {
            g.FillRect(highlight, active ? kSelectionColor : kInactiveSelectionColor);
        }
        int32_t x = bounds.left;
        for (size_t c = 0; c < columns_.size(); ++c) {
            const Rect cell{x, bounds.top, x + columns_[c].width, bounds.bottom};
            x = cell.right;
            // x has already advanced, so columns after a row's missing cells stay aligned.
            if (c >= row.texts.size()) {
                continue;
            }
            const bool lit = row.selected && active && (fullRow || c == 0);
            DrawCellText(g, row.texts[c], font_, cell, columns_[c].align, lit ? kSelectedTextColor : textColor_);
        }
    }
    if (!(extendedStyle_ & LVS_EX_GRIDLINES)) {
        return;
    }
    // Grid lines run over the whole area, below the last row too.
    for (int32_t y = rowsArea_.top + rowHeight - 1; y < rowsArea_.bottom; y += rowHeight) {
        g.DrawLine({rowsArea_.left, y}, {rowsArea_.right - 1, y}, kGridColor);
    }
    int32_t x = rowsArea_.left;
    for (const ListColumn& column : columns_) {
        x += column.width;
        if (column.width > 0) {
            g.DrawLine({x - 1, rowsArea_.top}, {x - 1, rowsArea_.bottom - 1}, kGridColor);
        }
    }
}

void ListView::SelectOnly(int32_t row) {
    // SetSelected invalidates only rows whose flag actually changes.
    for (int32_t i = 0; i < ItemCount(); ++i) {
        SetSelected(i, i == row);
    }
}

void ListView::SelectRange(int32_t from, int32_t to) {
    const int32_t low = std::min(from, to);
    const int32_t high = std::max(from, to);
    for (int32_t i = 0; i < ItemCount(); ++i) {
        SetSelected(i, i >= low && i <= high);
    }
}

void ListView::ClickRow(int32_t row, Modifiers modifiers) {
    if (row < 0) {
        // A click on empty space clears the selection unless Shift or Control is held; focus and
        // anchor are kept.
        if (!(modifiers & (kShift | kControl))) {
            SelectOnly(-1);
        }
        return;
    }
    // Shift extends from the anchor without moving it. Without an anchor, a Shift click is handled
    // by the Control branch or the plain-click branch.
    if ((modifiers & kShift) && anchorRow_ >= 0) {
        SelectRange(anchorRow_, row);
    } else if (modifiers & kControl) {
        SetSelected(row, !IsSelected(row));
        anchorRow_ = row;
    } else {
        SelectOnly(row);
        anchorRow_ = row;
    }
    focusRow_ = row;
}

void ListView::MoveFocusTo(int32_t row, Modifiers modifiers) {
    // OnKeyDown calls this only when there is at least one item, so 0..count-1 is a valid range.
    // Down past the end stays on the last row.
    row = std::clamp(row, 0, ItemCount() - 1);
    if ((modifiers & kShift) && anchorRow_ >= 0) {
        SelectRange(anchorRow_, row);
    } else {
        SelectOnly(row);
        anchorRow_ = row;
    }
    focusRow_ = row;
    EnsureVisible(row);
}

bool ListView::ChangeSelection(const std::function<void()>& change) {
    const std::vector<bool> before = SelectionOf(*this);
    change();
    // An unchanged selection returns true with no notification sent.
    if (SelectionOf(*this) == before) {
        return true;
    }
    // The parent may destroy the list while handling the notification; Track lets the caller learn
    // that and stop touching members.
    const Tracker self = Track();
    SendCommand(LVN_ITEMCHANGED);
    return self.Alive();
}

void ListView::OnMouseDown(const Event& event) {
    if (event.button != MouseButton::Left) {
        return;
    }
    pressed_ = true;
    SetCapture();
    ChangeSelection([&] { ClickRow(HitTest(event.point), event.modifiers); });
}

void ListView::OnMouseUp(const Event& event) {
    if (event.button != MouseButton::Left || !pressed_) {
        return;
    }
    pressed_ = false;
    const Tracker self = Track();
    // Releasing capture may run handlers that destroy the list, so NM_CLICK is sent only if it
    // survived.
    ReleaseCapture();
    if (self.Alive()) {
        SendCommand(NM_CLICK);
    }
}

void ListView::OnDoubleClick(const Event& event) {
    if (event.button != MouseButton::Left) {
        return;
    }
    // NM_DBLCLK is sent only if the list survived any LVN_ITEMCHANGED.
    if (ChangeSelection([&] { ClickRow(HitTest(event.point), event.modifiers); })) {
        SendCommand(NM_DBLCLK);
    }
}

void ListView::OnCaptureLost() { pressed_ = false; }

void ListView::OnMouseWheel(const Event& event) {
    wheelRemainder_ += event.wheelDelta;
    // Partial notches carry over: two deltas of 60 make one notch, and 200 gives one notch with 80
    // kept. A positive delta scrolls toward the top.
    const int32_t notches = wheelRemainder_ / kNotch;
    wheelRemainder_ -= notches * kNotch;
    if (notches != 0) {
        SetTopIndex(topIndex_ - notches * kWheelRows);
    }
}

bool ListView::OnKeyDown(const Event& event) {
    const int32_t page = std::max(1, ComputeVisibleRows(0, 0, RowHeight(), rowsArea_.Height()).full);
    const int32_t from = focusRow_;
    // With no focus row (-1), Up and Down both land on row 0, PageDown counts from 0, and PageUp
    // is clamped to 0.
    int32_t to = 0;
    switch (event.key) {
    case Key::Up: to = from < 0 ? 0 : from - 1; break;
    case Key::Down: to = from + 1; break;
    case Key::Home: to = 0; break;
    case Key::End: to = ItemCount() - 1; break;
    case Key::PageUp: to = from - page; break;
    case Key::PageDown: to = std::max(from, 0) + page; break;
    default: return false;
    }
    // Navigation keys are consumed even when the list is empty.
    if (ItemCount() == 0) {
        return true;
    }
    ChangeSelection([&] { MoveFocusTo(to, event.modifiers); });
    return true;
}

void ListView::OnFocus(bool) { Invalidate(); }

intptr_t ListView::OnMessage(uint32_t message, intptr_t wParam, intptr_t lParam) {
    if (message == WM_SETFONT && wParam != 0) {
        // wParam carries a pointer to a Font; passing it by value to SetItemFont copies it.
        SetItemFont(*reinterpret_cast<const Font*>(wParam));
        return 0;
    }
    if (message != WM_VSCROLL) {
        return 0;
    }
    // Page steps use the bar's page, which UpdateScrollBar sets to the number of fully visible
    // rows.
    const int32_t page = scrollBar_->Info().page;
    switch (int(wParam)) {
    case SB_LINEUP: SetTopIndex(topIndex_ - 1); break;
    case SB_LINEDOWN: SetTopIndex(topIndex_ + 1); break;
    case SB_PAGEUP: SetTopIndex(topIndex_ - page); break;
    case SB_PAGEDOWN: SetTopIndex(topIndex_ + page); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: SetTopIndex(int32_t(lParam)); break;
    case SB_TOP: SetTopIndex(0); break;
    // ItemCount is past any valid top row; SetTopIndex clamps it to the start of the last full
    // page.
    case SB_BOTTOM: SetTopIndex(ItemCount()); break;
    default: break;
    }
    return 0;
}

} // namespace platform
