#pragma once

#include "platform/base/Color.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Window.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Graphics;
class HeaderView;
class ScrollBar;

// Extended styles of a list view (the values are the ones layouts and callers know).
inline constexpr uint32_t LVS_EX_GRIDLINES = 0x01;
inline constexpr uint32_t LVS_EX_SUBITEMIMAGES = 0x02; // accepted; rows carry no images
inline constexpr uint32_t LVS_EX_FULLROWSELECT = 0x20;

enum class ColumnAlign : uint8_t { Left, Center, Right };

struct ListColumn {
    std::string heading;
    ColumnAlign align = ColumnAlign::Left;
    int32_t width = 0;
};

// Writes text in one line inside cell less a small padding, centred vertically and
// ending in "..." when it does not fit; nothing when no room is left.
void DrawCellText(Graphics& g, std::string_view text, const Font& font, const Rect& cell, ColumnAlign align,
                  Argb color);

// Which rows fit: rows first .. first + count - 1 are (partly) inside the rows area,
// full of them entirely.
struct VisibleRows {
    int32_t first = 0;
    int32_t count = 0;
    int32_t full = 0;
};
VisibleRows ComputeVisibleRows(int32_t topIndex, int32_t itemCount, int32_t rowHeight, int32_t areaHeight);

// A report list view that draws its rows itself: columns with a heading, alignment
// and width; rows of UTF-8 texts, one per column; selection (several rows may be
// selected). A click selects, Ctrl toggles, Shift extends; Up, Down, Home, End,
// Page Up and Page Down move the selection. The parent hears NM_CLICK when a button
// press in the list is released, NM_DBLCLK on a double click and LVN_ITEMCHANGED when
// the user changed the selection, as commands with the list's ID. Rows that do not fit
// scroll by whole rows with a vertical scroll bar and the wheel; only visible rows are
// drawn.
class ListView : public Window {
public:
    static constexpr int32_t kScrollBarWidth = 16;
    static constexpr int32_t kWheelRows = 3;
    static constexpr Argb kGridColor = 0xFFE3E3E3;
    static constexpr Argb kSelectionColor = 0xFF3399FF;
    static constexpr Argb kSelectedTextColor = 0xFFFFFFFF;
    static constexpr Argb kInactiveSelectionColor = 0xFFD9D9D9;

    ListView();
    ~ListView() override;

    // Columns. Inserting past the end appends; the result is the column's index.
    int32_t InsertColumn(int32_t index, std::string heading, ColumnAlign align, int32_t width);
    int32_t ColumnCount() const { return int32_t(columns_.size()); }
    const ListColumn& Column(int32_t index) const { return columns_.at(size_t(index)); }
    void SetColumnWidth(int32_t index, int32_t width);

    // Rows. Inserting past the end appends; the result is the row's index.
    int32_t InsertItem(int32_t index, std::string text);
    bool SetItemText(int32_t row, int32_t column, std::string text);
    // Empty for a row or column that does not exist.
    const std::string& ItemText(int32_t row, int32_t column) const;
    bool DeleteItem(int32_t row);
    void DeleteAllItems();
    int32_t ItemCount() const { return int32_t(rows_.size()); }

    bool IsSelected(int32_t row) const;
    void SetSelected(int32_t row, bool selected);
    // The first selected row after row (-1 starts at the top); -1 when none.
    int32_t NextSelected(int32_t after = -1) const;
    int32_t SelectedCount() const;
    // The row the keyboard acts on (the last clicked or moved to), or -1.
    int32_t FocusRow() const { return focusRow_; }

    uint32_t ExtendedStyle() const { return extendedStyle_; }
    void SetExtendedStyle(uint32_t style);
    const Font& ItemFont() const { return font_; }
    void SetItemFont(Font font);
    Argb ItemTextColor() const { return textColor_; }
    void SetItemTextColor(Argb color);
    void SetBackgroundColor(Argb color);

    // The header child. ReplaceHeader puts a subclass in its place; the list owns it.
    HeaderView& Header() const { return *header_; }
    HeaderView& ReplaceHeader(std::unique_ptr<HeaderView> header);
    ScrollBar& VerticalScrollBar() const { return *scrollBar_; }
    // A list that paints and scrolls itself keeps the bar hidden for good.
    void SetOwnScrollBar(bool enabled);

    // Geometry, in the list's window coordinates.
    Rect ListClientRect() const;
    Rect RowsArea() const { return rowsArea_; }
    int32_t RowHeight() const;
    int32_t TopIndex() const { return topIndex_; }
    void SetTopIndex(int32_t row);
    void EnsureVisible(int32_t row);
    Rect ItemRect(int32_t row) const;
    // The row under point, or -1.
    int32_t HitTest(Point point) const;

    // Lays out the header, the scroll bar and the rows area again; size changes,
    // columns, rows and fonts do it by themselves.
    void UpdateLayout();

    AccessibleRole GetAccessibleRole() const override { return AccessibleRole::Table; }

protected:
    // The frame a subclass keeps at the window's edges; the rest is the client area.
    virtual Rect CalcClientArea(const Rect& window) const { return window; }
    // Paints what CalcClientArea left outside the client area.
    virtual void PaintFrame(Surface&) {}
    void OnPaint(Surface& surface) override;
    void OnSize(Size size) override;
    void OnMouseDown(const Event& event) override;
    void OnMouseUp(const Event& event) override;
    void OnDoubleClick(const Event& event) override;
    void OnMouseWheel(const Event& event) override;
    void OnCaptureLost() override;
    bool OnKeyDown(const Event& event) override;
    void OnFocus(bool gained) override;
    intptr_t OnMessage(uint32_t message, intptr_t wParam, intptr_t lParam) override;

private:
    struct Row {
        std::vector<std::string> texts;
        bool selected = false;
    };

    void PaintRows(Graphics& g);
    void SelectOnly(int32_t row);
    void SelectRange(int32_t from, int32_t to);
    void ClickRow(int32_t row, Modifiers modifiers);
    void MoveFocusTo(int32_t row, Modifiers modifiers);
    // Runs change and tells the parent LVN_ITEMCHANGED when the selection differs
    // afterwards; false when the parent's handler destroyed the list.
    bool ChangeSelection(const std::function<void()>& change);
    void UpdateScrollBar();

    std::vector<ListColumn> columns_;
    std::vector<Row> rows_;
    uint32_t extendedStyle_ = 0;
    Font font_;
    Argb textColor_ = 0xFF000000;
    Argb backgroundColor_ = 0xFFFFFFFF;
    HeaderView* header_ = nullptr;
    ScrollBar* scrollBar_ = nullptr;
    bool ownScrollBar_ = false;
    Rect rowsArea_;
    int32_t topIndex_ = 0;
    int32_t focusRow_ = -1;
    int32_t anchorRow_ = -1;
    int32_t wheelRemainder_ = 0;
    bool pressed_ = false;
};

} // namespace platform
