/*
 * Paints the task list row by row, turns mouse input into selection, scrolling and a delayed cell
 * pop-up, and keeps its own two scroll bars and the header in step. The pixel arithmetic (row
 * spans, hit tests, scroll ranges, band rows, progress boxes) lives in the TaskListGeometry
 * functions; this file feeds them the current metrics, scroll positions and column widths. The
 * scroll bar positions are the shared state that painting, hit testing and the header offset all
 * read, so the code repaints after it moves one. The pop-up runs on three timers: a delay timer
 * that shows it if the pointer has stayed put, a life timer that hides it, and a watch timer that
 * hides it once the pointer is off the rows.
 */
#include "skin/ShowTaskListCtrl.h"

#include "platform/gfx/Graphics.h"
#include "platform/gfx/Text.h"
#include "platform/widgets/ScrollBar.h"
#include "skin/DisplayCtrls.h"
#include "skin/ShowTaskHeaderCtrl.h"

#include <algorithm>

namespace {

constexpr std::chrono::milliseconds kHoverDelay{1};
// Column indices into the list's texts: the status code, the percent value, the progress cell, and
// the two columns the icon choice also reads.
constexpr int32_t kStatusColumn = 2;
constexpr int32_t kPercentColumn = 5;
constexpr int32_t kProgressColumn = 6;
constexpr int32_t kFallbackColumn = 14;
constexpr int32_t kVariantColumn = 16;
// Plain cell texts end 24 pixels below the row top.
constexpr int32_t kTextBottom = 24;

// Keeps the three low bytes, high to low, as the three arguments of MakeColorRef, and drops the
// top byte of the Argb value.
platform::ColorRef ToColorRef(platform::Argb color) {
    return platform::MakeColorRef(uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color));
}

// An image that loads empty counts as none, so the draw code only has to test the optional.
std::optional<platform::Image> LoadUsable(const std::string& path) {
    platform::Image image = platform::Image::Load(path);
    return image.IsEmpty() ? std::nullopt : std::optional(std::move(image));
}

} // namespace

CShowTaskListCtrl::CShowTaskListCtrl() {
    SetOwnScrollBar(true);
    // The header is swapped for the task header first, because the bar placement and all later
    // painting read its height and offset.
    header = &static_cast<CShowTaskHeaderCtrl&>(ReplaceHeader(std::make_unique<CShowTaskHeaderCtrl>()));
    const platform::Rect client = ClientArea();
    // This is the placement for both bars hidden. PlaceScrollBars redoes it, shifted by
    // ClientOrigin, whenever UpdateScrollBars shows or hides a bar.
    const TaskScrollPlacement place = PlaceTaskScrollBars(metrics, client, false, false);
    vScrollBar = &AddChild(std::make_unique<platform::ScrollBar>(platform::ScrollOrientation::Vertical));
    vScrollBar->SetId(kVScrollBarID);
    vScrollBar->Move(place.vertical);
    vScrollBar->Show(false);
    hScrollBar = &AddChild(std::make_unique<platform::ScrollBar>(platform::ScrollOrientation::Horizontal));
    hScrollBar->SetId(kHScrollBarID);
    hScrollBar->Move(place.horizontal);
    hScrollBar->Show(false);
    // The pop-up paints its own border and background. It starts as a hidden 10 by 10 child, and
    // ShowCellTip sets its text and size each time it shows.
    auto tip = std::make_unique<CShowTextCtrl>();
    tip->SetPaintMode(PaintBorder | PaintBGColor);
    tip->SetBGColor(ToColorRef(tipBGColor));
    tip->SetFontColor(ToColorRef(tipTextColor));
    tip->SetId(kTipCtrlID);
    tip->Move({0, 0, 10, 10});
    tip->Show(false);
    tipCtrl = &AddChild(std::move(tip));
}

CShowTaskListCtrl::~CShowTaskListCtrl() = default;

// A path that gives an empty image leaves that layer unset, and DrawProgressCell then skips that
// layer.
void CShowTaskListCtrl::SetProgressImages(const std::string& backPath, const std::string& fillPath) {
    progressBackImage = LoadUsable(backPath);
    progressFillImage = LoadUsable(fillPath);
    Invalidate();
}

void CShowTaskListCtrl::SetHeaderClipImage(const std::string& path) {
    header->SetClipImage(path);
    header->Invalidate();
}

// The widths in column order. Painting, HitTestColumn and the scroll layout all use this one list,
// so they agree on where each column lies.
std::vector<int32_t> CShowTaskListCtrl::ColumnWidths() const {
    std::vector<int32_t> widths(static_cast<size_t>(ColumnCount()));
    for (int32_t k = 0; k < ColumnCount(); ++k) {
        widths[size_t(k)] = Column(k).width;
    }
    return widths;
}

std::string CShowTaskListCtrl::CellText(int32_t row, int32_t column) const {
    // DrawRowCells draws a bar for any column-6 text ending in '%'. For status J, a percent column
    // of 42 becomes "42%" here and is drawn as a bar; other statuses show column 6 as stored.
    if (column == kProgressColumn && ItemText(row, kStatusColumn) == "J") {
        return ItemText(row, kPercentColumn) + "%";
    }
    return ItemText(row, column);
}

// Painting.

void CShowTaskListCtrl::DrawList(platform::Surface& surface) {
    {
        // There are two Graphics objects: the background is drawn with no origin or clip, and the
        // rows with the client origin and clipped to the client area.
        platform::Graphics graphics(surface);
        DrawBackground(Parent(), this, graphics, surface);
    }
    {
        platform::Graphics graphics(surface);
        graphics.SetOrigin(ClientOrigin());
        graphics.SetClip(ClientArea());
        DrawListItems(graphics);
    }
    // This runs after both passes, so the header is handed the surface with the rows already
    // drawn.
    header->SnapshotBackground(surface, header, this);
}

void CShowTaskListCtrl::DrawListItems(platform::Graphics& graphics) {
    graphics.SetSmoothing(false);
    PaintState state;
    state.client = ClientArea();
    state.hScroll = hScrollBar->Position();
    state.vScroll = vScrollBar->Position();
    // A single selected row is drawn at singleRowHeight and pushes the rows below it down, so
    // every row span depends on this value.
    state.single = GetSingleSelection();
    state.widths = ColumnWidths();
    const platform::Rect& c = state.client;
    // Only the area below the header band is filled; the header covers the band above it.
    graphics.FillRect({c.left, c.top + metrics.headerHeight, c.right, c.bottom}, bgColor);

    // Only rows whose drawing reaches the client area are drawn; what a row draws
    // (its line above it, icon, text and progress bar) bounds how far that is.
    const int32_t reachUp = std::min({-1, imagePos.y + 6, progress.top});
    const int32_t reachDown = std::max({metrics.rowHeight, metrics.singleRowHeight, kTextBottom,
                                        imagePos.y + 6 + imageHeight, progress.top + progress.height});
    // With drawRows off, only the background and the band are painted.
    const int32_t count = drawRows ? ItemCount() : 0;
    for (int32_t i = 0; i < count; ++i) {
        const RowSpan span = TaskRowSpan(metrics, i, state.single, state.vScroll);
        // Rows come in order of position. A row reaching no lower than the client top is skipped:
        // with client top 0 and reachDown 30, a row top of -30 is skipped and -29 is drawn. The
        // first row starting at or past the bottom ends the loop.
        if (span.top + reachDown <= c.top) {
            continue;
        }
        if (span.top + reachUp >= c.bottom) {
            break;
        }
        // The background goes first so the selection fill lies under the texts and the icon.
        DrawRowBackground(graphics, state, i, span);
        DrawRowCells(graphics, state, i, span);
        DrawStatusIcon(graphics, state, i, span);
    }

    if (bandActive) {
        // The band is drawn over the rows, up to mousePoint, which each mouse move updates before
        // it repaints.
        const platform::Rect band = GetBandRect(mousePoint);
        graphics.FillRect(band, bandFillColor);
        graphics.DrawRect(band, bandBorderColor);
    }
}

void CShowTaskListCtrl::DrawRowBackground(platform::Graphics& graphics, const PaintState& state, int32_t row,
                                          RowSpan span) {
    const platform::Rect& c = state.client;
    if (IsSelected(row)) {
        graphics.FillRect({c.left, span.top, c.right, span.bottom}, selectedRowColor);
    }
    // The line sits one pixel above the row's top, which is why reachUp in DrawListItems is at
    // most -1.
    graphics.DrawLine({c.left, span.top - 1}, {c.right, span.top - 1}, rowLineColor);
}

void CShowTaskListCtrl::DrawRowCells(platform::Graphics& graphics, const PaintState& state, int32_t row, RowSpan span) {
    const platform::TextFormat format{platform::TextAlign::Near, platform::TextAlign::Center, true};
    // x walks the unscrolled column edges; the horizontal scroll is applied inside TaskCellTextBox
    // and TaskProgressBoxes.
    int32_t x = state.client.left;
    for (size_t k = 0; k < state.widths.size(); ++k) {
        const int32_t width = state.widths[k];
        const int32_t left = x;
        x += width;
        // x has already moved past a zero-width column, so the columns after it keep their
        // positions.
        if (width == 0) {
            continue;
        }
        const std::string text = CellText(row, int32_t(k));
        if (int32_t(k) == kProgressColumn && !text.empty() && text.back() == '%') {
            DrawProgressCell(graphics, state, left, left + width, span.top, text);
            continue;
        }
        const platform::RectF box = TaskCellTextBox(left, width, span.top, state.hScroll);
        // A text box outside the client area draws nothing visible.
        if (box.x + box.width <= state.client.left || box.x >= state.client.right) {
            continue;
        }
        graphics.DrawText(text, textFont, box, textColor, format);
    }
}

void CShowTaskListCtrl::DrawProgressCell(platform::Graphics& graphics, const PaintState& state, int32_t left,
                                         int32_t right, int32_t top, const std::string& text) {
    // LeadingInteger reads the number before the '%', so "42%" gives 42. boxes.drawn is false when
    // the cell is no wider than the bar's left offset.
    const ProgressCellBoxes boxes = TaskProgressBoxes(progress, left, right, top, state.hScroll, LeadingInteger(text));
    if (!boxes.drawn) {
        return;
    }
    if (progressBackImage && !boxes.track.IsEmpty()) {
        graphics.DrawImage(*progressBackImage, {0, 0, boxes.track.Width(), boxes.track.Height()}, boxes.track);
    }
    if (progressFillImage && !boxes.fill.IsEmpty()) {
        graphics.DrawImage(*progressFillImage, {0, 0, boxes.fill.Width(), boxes.fill.Height()}, boxes.fill);
    }
    const platform::TextFormat centred{platform::TextAlign::Center, platform::TextAlign::Center, false};
    // The percentage is drawn even when no image is set, centred on the bar's full width.
    graphics.DrawText(text, percentFont, boxes.text, textColor, centred);
}

void CShowTaskListCtrl::DrawStatusIcon(platform::Graphics& graphics, const PaintState& state, int32_t row,
                                       RowSpan span) {
    const int32_t slice = TaskStatusIconSlice(ItemText(row, kStatusColumn), ItemText(row, kFallbackColumn),
                                              ItemText(row, kVariantColumn));
    // A negative slice means the status and fallback columns call for no icon.
    if (slice < 0) {
        return;
    }
    // Slice sizes not known yet are worked out from statusCount before the first icon is drawn. If
    // they stay non-positive, or there is no skin image, the row gets no icon.
    if (sliceWidth == 0 || imageHeight == 0) {
        UpdateImageSize(statusCount);
    }
    if (!bgImage || sliceWidth <= 0 || imageHeight <= 0) {
        return;
    }
    const platform::Point at = TaskStatusIconPoint(imagePos, state.client, state.hScroll, span.top);
    graphics.DrawImage(*bgImage, SliceRect(slice), platform::Rect::FromXYWH(at.x, at.y, sliceWidth, imageHeight));
}

void CShowTaskListCtrl::OnSizeChanged(platform::Size client) {
    // The bars go first because their pages depend on the new client size. UpdateScrollBars also
    // resets both positions, so a resize scrolls back to the top left.
    UpdateScrollBars();
    InvalidateRows();
    CBasicDrawListCtrl::OnSizeChanged(client);
}

// Scroll bars.

void CShowTaskListCtrl::UpdateScrollBars() {
    // The header follows the columns back to the left edge.
    header->SetHeaderOffset(0);
    // An empty list hides both bars.
    if (ItemCount() == 0) {
        // Scrolled back too, so rows added later do not start scrolled away.
        for (platform::ScrollBar* bar : {vScrollBar, hScrollBar}) {
            bar->SetPosition(0);
            bar->Show(false);
        }
        return;
    }
    const platform::Rect client = ClientArea();
    const TaskScrollLayout layout = TaskScrollBarLayout(metrics, {client.Width(), client.Height()}, ItemCount(),
                                                        GetSingleSelection() >= 0, ColumnWidths());
    // Each bar's position goes back to 0 together with its range, so any earlier scroll is dropped
    // whenever the layout is redone.
    vScrollBar->SetRange(0, layout.rowsHeight);
    vScrollBar->SetPage(layout.rowsPage);
    vScrollBar->SetPosition(0);
    vScrollBar->Show(layout.vertical);
    hScrollBar->SetRange(0, layout.columnsWidth);
    hScrollBar->SetPage(layout.columnsPage);
    hScrollBar->SetPosition(0);
    hScrollBar->Show(layout.horizontal);
    // This comes after Show, because PlaceScrollBars shortens each bar by whether the other one is
    // visible.
    PlaceScrollBars();
}

void CShowTaskListCtrl::PlaceScrollBars() {
    const TaskScrollPlacement place =
        PlaceTaskScrollBars(metrics, ClientArea(), vScrollBar->IsVisible(), hScrollBar->IsVisible());
    const platform::Point origin = ClientOrigin();
    // PlaceTaskScrollBars works in client coordinates, while the bars are moved in window
    // coordinates that are offset by ClientOrigin.
    auto toWindow = [origin](platform::Rect r) {
        return platform::Rect{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
    };
    vScrollBar->Move(toWindow(place.vertical));
    hScrollBar->Move(toWindow(place.horizontal));
}

void CShowTaskListCtrl::InvalidateRows() {
    Invalidate();
    Update();
}

// Selection.

std::vector<int32_t> CShowTaskListCtrl::GetSelectedItems() const {
    std::vector<int32_t> rows;
    // NextSelected() starts the walk and NextSelected(i) continues after row i; -1 ends it.
    for (int32_t i = NextSelected(); i >= 0; i = NextSelected(i)) {
        rows.push_back(i);
    }
    return rows;
}

// Returns -1 both for no selection and for two or more selected rows.
int32_t CShowTaskListCtrl::GetSingleSelection() const { return SelectedCount() == 1 ? NextSelected() : -1; }

platform::Rect CShowTaskListCtrl::GetBandRect(platform::Point point) const {
    return TaskBandRect(bandStart, point, ClientArea(), metrics.headerHeight);
}

int32_t CShowTaskListCtrl::HitTestRow(platform::Point point) const {
    return TaskHitTestRow(metrics, point.y, vScrollBar->Position(), GetSingleSelection(), ItemCount());
}

int32_t CShowTaskListCtrl::HitTestColumn(int32_t x) const {
    return TaskHitTestColumn(ColumnWidths(), x, hScrollBar->Position());
}

// SelectOnly(-1) clears the selection and leaves the anchor where it was.
void CShowTaskListCtrl::SelectOnly(int32_t row) {
    for (int32_t i = NextSelected(); i >= 0; i = NextSelected(i)) {
        SetSelected(i, false);
    }
    if (row >= 0) {
        SetSelected(row, true);
        anchorItem = row;
    }
}

// A Ctrl-click moves the anchor to the row even when the click deselects it.
void CShowTaskListCtrl::ToggleSelect(int32_t row) {
    SetSelected(row, !IsSelected(row));
    anchorItem = row;
}

// With no anchor yet, the clicked row becomes the anchor and only that row is selected. Rows
// outside low .. high are deselected: anchor 3 and a click on 1 leave exactly rows 1, 2 and 3
// selected.
void CShowTaskListCtrl::SelectRange(int32_t row) {
    if (anchorItem == -1) {
        anchorItem = row;
    }
    const int32_t low = std::min(row, anchorItem);
    const int32_t high = std::max(row, anchorItem);
    for (int32_t i = 0; i < ItemCount(); ++i) {
        SetSelected(i, i >= low && i <= high);
    }
}

// This adds to the selection, which OnLButtonDown cleared when the drag began. A range with last
// below first selects nothing.
void CShowTaskListCtrl::SelectFromBand(const platform::Rect& band) {
    const RowRange rows = TaskBandRows(metrics, band, vScrollBar->Position(), ItemCount());
    for (int32_t i = rows.first; i <= rows.last; ++i) {
        SetSelected(i, true);
    }
}

// Mouse.

void CShowTaskListCtrl::OnMouseDown(const platform::Event& event) {
    if (event.button == platform::MouseButton::Left) {
        OnLButtonDown(ToClient(event.point), event.modifiers);
    } else if (event.button == platform::MouseButton::Right) {
        OnRButtonDown(ToClient(event.point), event.modifiers);
    }
}

void CShowTaskListCtrl::OnLButtonDown(platform::Point point, platform::Modifiers modifiers) {
    // Capture is taken for every left press and released on the left release, so the band keeps
    // following the pointer outside the list.
    SetCapture();
    const int32_t row = HitTestRow(point);
    // A press in the header band or below the last row clears the selection and starts a band from
    // this point.
    if (row == -1) {
        SelectOnly(-1);
        InvalidateRows();
        bandActive = true;
        bandStart = point;
        return;
    }
    bandActive = false;
    // Shift takes precedence when Shift and Ctrl are both held.
    if (modifiers & platform::kShift) {
        SelectRange(row);
    } else if (modifiers & platform::kControl) {
        ToggleSelect(row);
    } else {
        SelectOnly(row);
    }
    InvalidateRows();
}

void CShowTaskListCtrl::OnRButtonDown(platform::Point point, platform::Modifiers modifiers) {
    const int32_t row = HitTestRow(point);
    // With a modifier held, or on a row already selected, a right press keeps the selection as it
    // is. Otherwise the pressed row becomes the only selected row, and a press on no row clears
    // the selection through SelectOnly(-1).
    if ((modifiers & (platform::kShift | platform::kControl)) || IsSelected(row)) {
        return;
    }
    SelectOnly(row);
    InvalidateRows();
}

void CShowTaskListCtrl::OnMouseUp(const platform::Event& event) {
    // A right release is only reported to the parent. There is no capture to release, because a
    // right press never takes one.
    if (event.button == platform::MouseButton::Right) {
        if (platform::Window* parent = Parent()) {
            parent->SendMessage(platform::WM_TASKLIST_RBUTTONUP, Id(), 0);
        }
        return;
    }
    if (event.button != platform::MouseButton::Left) {
        return;
    }
    ReleaseCapture();
    if (bandActive) {
        bandActive = false;
        // The band's far corner is the release point, clamped by GetBandRect the same way as while
        // dragging.
        SelectFromBand(GetBandRect(ToClient(event.point)));
        InvalidateRows();
    }
}

void CShowTaskListCtrl::OnMouseMove(const platform::Event& event) {
    mousePoint = ToClient(event.point);
    // Tracking is requested once per entry; OnMouseLeave clears the flag so the next entry asks
    // again.
    if (!trackingMouse) {
        trackingMouse = TrackMouse(kHoverDelay);
    }
    UpdateCellTip(mousePoint);
    // Every move repaints the rows so the band follows the pointer.
    InvalidateRows();
}

void CShowTaskListCtrl::OnMouseLeave() {
    // -1, -1 marks the pointer as outside the list for the band, the pop-up and hover checks.
    mousePoint = {-1, -1};
    hoverPoint = {-1, -1};
    trackingMouse = false;
    InvalidateRows();
}

void CShowTaskListCtrl::OnMouseWheel(const platform::Event& event) {
    if (vScrollBar->IsVisible()) {
        // The wheel scrolls vertically whenever that bar shows, and horizontally only otherwise.
        // The negated delta is in pixels, so a delta of 120 moves the position back 120.
        ScrollRowsBy(-event.wheelDelta);
    } else if (hScrollBar->IsVisible()) {
        ScrollColumnsBy(-event.wheelDelta);
    }
    // The cell under the pop-up may have moved, so any wheel turn hides it.
    HideCellTip();
}

// The cell pop-up.

void CShowTaskListCtrl::UpdateCellTip(platform::Point point) {
    const int32_t row = HitTestRow(point);
    const int32_t column = HitTestColumn(point.x);
    // The move that called this repaints the rows right after: hiding the pop-up here
    // must not repaint them once more.
    if (row < 0 || column < 0) {
        if (tipShown) {
            tipDone = false;
            RemoveCellTip();
        }
        return;
    }
    // Moving to another cell clears tipDone and hides the pop-up, so each cell can show it once.
    if (row != hoverRow || column != hoverColumn) {
        hoverRow = row;
        hoverColumn = column;
        tipDone = false;
        RemoveCellTip();
    }
    // While the pop-up shows, each move sets the life timer again. Otherwise the point is recorded
    // and the delay timer is set; it shows the pop-up only if the pointer is still at that point.
    if (tipShown) {
        SetTimer(kTipLifeTimer, kTipLife);
    } else {
        hoverPoint = point;
        SetTimer(kTipDelayTimer, kTipDelay);
    }
}

void CShowTaskListCtrl::OnTimer(int32_t id) {
    switch (id) {
    case kTipDelayTimer:
        // The delay timer is used one-shot and is stopped on its first tick.
        KillTimer(kTipDelayTimer);
        // tipDone keeps the pop-up from coming back in the same cell after the life timer hid it,
        // until the pointer enters another cell.
        if (ToClient(PointerPosition()) == hoverPoint && !tipDone) {
            tipShown = true;
            tipDone = true;
            ShowCellTip(hoverPoint);
            SetTimer(kTipLifeTimer, kTipLife);
            SetTimer(kTipWatchTimer, kTipWatch);
        }
        break;
    // HideCellTip stops the life and watch timers, this one included.
    case kTipLifeTimer: HideCellTip(); break;
    case kTipWatchTimer:
        // Once the pointer has left the list its last position inside is stale: it is
        // over no row of ours.
        if (!trackingMouse || HitTestRow(ToClient(PointerPosition())) == -1) {
            HideCellTip();
        }
        break;
    default: break;
    }
}

void CShowTaskListCtrl::ShowCellTip(platform::Point point) {
    const int32_t row = HitTestRow(point);
    const int32_t column = HitTestColumn(point.x);
    // The pop-up shows only for texts that wrap to two lines or more at the column width.
    if (!CellNeedsTip(column, row)) {
        return;
    }
    tipCtrl->SetText(CellText(row, column), 3, 3);
    const platform::Size size = tipCtrl->MeasureTextExtent();
    const platform::Point origin = ClientOrigin();
    // The pop-up's top left is the hover point moved down by kTipBelowPointer, converted to window
    // coordinates with ClientOrigin.
    tipCtrl->Move(
        platform::Rect::FromXYWH(origin.x + point.x, origin.y + point.y + kTipBelowPointer, size.width, size.height));
    tipCtrl->Show(true);
}

void CShowTaskListCtrl::HideCellTip() {
    RemoveCellTip();
    InvalidateRows();
}

void CShowTaskListCtrl::RemoveCellTip() {
    // This stops the life and watch timers but not the delay timer.
    tipShown = false;
    KillTimer(kTipWatchTimer);
    KillTimer(kTipLifeTimer);
    tipCtrl->Show(false);
}

bool CShowTaskListCtrl::CellNeedsTip(int32_t column, int32_t row) const {
    if (column < 0 || row < 0 || column >= ColumnCount()) {
        return false;
    }
    const double line = textFont.LineHeight();
    const std::string text = CellText(row, column);
    if (line <= 0 || text.empty()) {
        return false;
    }
    // The text is measured at the column's width with no height limit. With a 14-pixel line, a
    // measured height of 28 or more counts as two lines.
    const platform::RectF measured = platform::MeasureText(text, textFont, {0, 0, double(Column(column).width), 0});
    return measured.height >= 2 * line;
}

// Scrolling.

void CShowTaskListCtrl::ScrollRowsBy(int32_t delta) {
    const platform::ScrollInfo& info = vScrollBar->Info();
    // TaskScrollBy keeps the position within min .. max - page.
    vScrollBar->SetPosition(TaskScrollBy(info.position, delta, info.min, info.max, info.page));
    InvalidateRows();
}

void CShowTaskListCtrl::ScrollColumnsBy(int32_t delta) {
    const platform::ScrollInfo& info = hScrollBar->Info();
    // The position SetPosition returns is copied to the header, so the header's offset matches the
    // bar even after clamping.
    header->SetHeaderOffset(hScrollBar->SetPosition(TaskScrollBy(info.position, delta, info.min, info.max, info.page)));
    // Invalidating the list takes its header along, so one repaint moves both.
    InvalidateRows();
}

// Line steps are one pixel and page steps one bar page. The rows are repainted only when
// SetPosition's result differs from the old position.
void CShowTaskListCtrl::OnScroll(platform::ScrollBar& bar, int code) {
    const platform::ScrollInfo info = bar.Info();
    int32_t position = info.position;
    switch (code) {
    case platform::SB_LINEUP: position -= 1; break;
    case platform::SB_LINEDOWN: position += 1; break;
    case platform::SB_PAGEUP: position -= info.page; break;
    case platform::SB_PAGEDOWN: position += info.page; break;
    case platform::SB_THUMBTRACK: position = info.trackPosition; break;
    case platform::SB_TOP: position = info.min; break;
    case platform::SB_BOTTOM: position = info.max; break;
    default: break;
    }
    if (bar.SetPosition(position) != info.position) {
        InvalidateRows();
    }
}

intptr_t CShowTaskListCtrl::OnMessage(uint32_t message, intptr_t wParam, intptr_t lParam) {
    if (message == platform::WM_VSCROLL) {
        OnScroll(*vScrollBar, int(wParam));
        return 0;
    }
    if (message == platform::WM_HSCROLL) {
        OnScroll(*hScrollBar, int(wParam));
        // A zero step re-clamps the position and copies it into the header offset, so the header
        // follows a horizontal bar moved directly.
        ScrollColumnsBy(0);
        return 0;
    }
    return CBasicDrawListCtrl::OnMessage(message, wParam, lParam);
}
