#pragma once

#include "platform/gfx/Font.h"
#include "platform/gfx/Image.h"
#include "skin/BasicDrawListCtrl.h"
#include "skin/TaskListGeometry.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class ScrollBar;
}
class CShowTaskHeaderCtrl;
class CShowTextCtrl;

// A task list: the list view keeps rows, columns, texts and selection; the control
// paints every row itself, with a state icon from the status code in column 2 and a
// progress bar in column 6, scrolls by pixels with its own scroll bars, selects by
// click, Shift, Ctrl and a dragged band, and shows a cell's full text in a pop-up
// when it does not fit the column. A right-button release tells the parent
// WM_TASKLIST_RBUTTONUP. The state icons are the slices of the skin image.
class CShowTaskListCtrl : public CBasicDrawListCtrl {
public:
    static constexpr std::string_view kClassName = "ShowTaskListCtrl";
    static constexpr int32_t kVScrollBarID = 1001;
    static constexpr int32_t kHScrollBarID = 1002;
    static constexpr int32_t kTipCtrlID = 1003;
    static constexpr int32_t kTipDelayTimer = 1;
    static constexpr int32_t kTipLifeTimer = 2;
    static constexpr int32_t kTipWatchTimer = 3;
    static constexpr std::chrono::milliseconds kTipDelay{500};
    static constexpr std::chrono::milliseconds kTipLife{5000};
    static constexpr std::chrono::milliseconds kTipWatch{100};
    static constexpr int32_t kTipBelowPointer = 21;

    CShowTaskListCtrl();
    ~CShowTaskListCtrl() override;

    const TaskListMetrics& Metrics() const { return metrics; }
    CShowTaskHeaderCtrl& Header() const { return *header; }
    platform::ScrollBar& VScrollBar() const { return *vScrollBar; }
    platform::ScrollBar& HScrollBar() const { return *hScrollBar; }
    const CShowTextCtrl& TipCtrl() const { return *tipCtrl; }
    bool IsTipShown() const { return tipShown; }
    bool IsBandActive() const { return bandActive; }
    int32_t AnchorItem() const { return anchorItem; }

    // Progress cells draw their bar only once these are set.
    void SetProgressImages(const std::string& backPath, const std::string& fillPath);
    void SetProgressMeasures(const ProgressMeasures& measures) { progress = measures; }
    // The separator drawn at each column's right edge in the header.
    void SetHeaderClipImage(const std::string& path);

    // Lays the scroll bars out for the current rows and columns and scrolls back to the
    // top left. Size changes do it; an owner that fills the list later calls it too.
    void UpdateScrollBars();
    void PlaceScrollBars();
    // Repaints the rows area now.
    void InvalidateRows();

    std::vector<int32_t> GetSelectedItems() const;
    int32_t GetSingleSelection() const;
    platform::Rect GetBandRect(platform::Point point) const;

    int32_t HitTestRow(platform::Point point) const;
    int32_t HitTestColumn(int32_t x) const;
    void SelectOnly(int32_t row);
    void ToggleSelect(int32_t row);
    void SelectRange(int32_t row);
    void SelectFromBand(const platform::Rect& band);
    void ScrollRowsBy(int32_t delta);
    void ScrollColumnsBy(int32_t delta);

    // A cell's text as drawn: for status "J", column 6 shows column 5 as a percentage.
    std::string CellText(int32_t row, int32_t column) const;
    bool CellNeedsTip(int32_t column, int32_t row) const;

protected:
    void DrawList(platform::Surface& surface) override;
    void DrawListItems(platform::Graphics& graphics) override;
    void OnSizeChanged(platform::Size client) override;

    void OnMouseMove(const platform::Event& event) override;
    void OnMouseLeave() override;
    void OnMouseDown(const platform::Event& event) override;
    void OnDoubleClick(const platform::Event& event) override { OnMouseDown(event); }
    void OnMouseUp(const platform::Event& event) override;
    void OnMouseWheel(const platform::Event& event) override;
    void OnTimer(int32_t id) override;
    intptr_t OnMessage(uint32_t message, intptr_t wParam, intptr_t lParam) override;

private:
    // What one paint needs again and again, read once.
    struct PaintState {
        platform::Rect client;
        int32_t hScroll = 0;
        int32_t vScroll = 0;
        int32_t single = -1;
        std::vector<int32_t> widths;
    };

    std::vector<int32_t> ColumnWidths() const;
    void DrawRowBackground(platform::Graphics& graphics, const PaintState& state, int32_t row, RowSpan span);
    void DrawRowCells(platform::Graphics& graphics, const PaintState& state, int32_t row, RowSpan span);
    void DrawProgressCell(platform::Graphics& graphics, const PaintState& state, int32_t left, int32_t right,
                          int32_t top, const std::string& text);
    void DrawStatusIcon(platform::Graphics& graphics, const PaintState& state, int32_t row, RowSpan span);

    void OnLButtonDown(platform::Point point, platform::Modifiers modifiers);
    void OnRButtonDown(platform::Point point, platform::Modifiers modifiers);
    void UpdateCellTip(platform::Point point);
    void ShowCellTip(platform::Point point);
    void HideCellTip();   // and repaints the rows at once
    void RemoveCellTip(); // for callers that repaint the rows themselves
    void OnScroll(platform::ScrollBar& bar, int code);

    TaskListMetrics metrics;
    CShowTaskHeaderCtrl* header = nullptr; // children of the list, owned by it
    CShowTextCtrl* tipCtrl = nullptr;
    bool tipShown = false;
    bool tipDone = false;
    int32_t hoverRow = -1;
    int32_t hoverColumn = -1;
    platform::Point hoverPoint{-1, -1};
    platform::ScrollBar* vScrollBar = nullptr;
    platform::ScrollBar* hScrollBar = nullptr;
    platform::Point mousePoint{-1, -1};
    bool trackingMouse = false;
    platform::Font percentFont{"Arial", 11};
    std::optional<platform::Image> progressBackImage;
    std::optional<platform::Image> progressFillImage;
    ProgressMeasures progress;
    platform::Argb selectedRowColor = 0xFFE8F5FF;
    platform::Argb rowLineColor = 0xFFF4F4F6;
    platform::Argb bandFillColor = 0x96DAE9FD;
    platform::Argb bandBorderColor = 0x96ADCFF8;
    platform::Argb tipBGColor = 0xFFFEF5BD;
    platform::Argb tipTextColor = 0xFF9B6912;
    bool drawRows = true;
    int32_t anchorItem = -1;
    platform::Point bandStart{-1, -1};
    bool bandActive = false;
};
