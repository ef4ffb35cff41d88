/*
 * Paints a list view with an optional one-pixel border and a focus mark, and sets up the standard
 * list with its own header and the factory's settings. When the paint mode has PaintBorder,
 * CalcClientArea takes the border out of the client area and PaintFrame draws it in that strip.
 * SetPaintMode lays the list out again because the client area depends on the mode. OnPaint lets
 * the list paint first and then draws the mark over it. CStandardListCtrl replaces the list's
 * header once, in its constructor, and keeps a non-owning pointer that the header setters use.
 */
#include "skin/BasicListCtrl.h"

#include "layout/LayoutParsers.h"
#include "platform/gfx/Graphics.h"
#include "skin/BasicHeaderCtrl.h"
#include "skin/BasicLayoutFrame.h"
#include "skin/FocusMark.h"

#include <algorithm>

void CBasicListCtrl::SetPaintMode(int32_t mode) {
    CBasicPropertyFrame::SetPaintMode(mode);
    UpdateLayout();
    Invalidate();
}

platform::Rect CBasicListCtrl::CalcClientArea(const platform::Rect& window) const {
    if (!(paintMode & PaintBorder)) {
        return window;
    }
    // Example: a window of {0, 0, 100, 50} gives a client of {1, 1, 99, 49}, which leaves one
    // pixel on each side for PaintFrame.
    return {window.left + 1, window.top + 1, window.right - 1, window.bottom - 1};
}

void CBasicListCtrl::PaintFrame(platform::Surface& surface) {
    if (!(paintMode & PaintBorder)) {
        return;
    }
    const platform::Size size = GetSize();
    // The outline hugs the window's edge, in the strip CalcClientArea left out of the client area.
    platform::Graphics(surface).DrawRect({0, 0, size.width - 1, size.height - 1}, borderColor);
}

void CBasicListCtrl::OnPaint(platform::Surface& surface) {
    ListView::OnPaint(surface);
    if (!ShowsFocusMark()) {
        return;
    }
    const platform::Rect mark = ListFocusMarkRect(*this);
    const int32_t row = FocusRow();
    // On a highlighted row the mark takes the highlighted text's colour.
    const bool lit = row >= 0 && IsSelected(row) && HasFocus();
    platform::Graphics graphics(surface);
    DrawFocusMark(graphics, mark, lit ? kSelectedTextColor : ItemTextColor());
}

platform::Rect ListFocusMarkRect(const platform::ListView& list) {
    const platform::Rect rows = list.RowsArea();
    const int32_t row = list.FocusRow();
    if (row < 0) {
        return rows;
    }
    const platform::Rect item = list.ItemRect(row);
    // The item is clipped to the rows area at the top, right and bottom, but not at the left.
    // Example: item {0, 10, 200, 28} with rows starting at top 20 gives {0, 20, 200, 28}.
    const platform::Rect mark{item.left, std::max(item.top, rows.top), std::min(item.right, rows.right),
                              std::min(item.bottom, rows.bottom)};
    return mark.IsEmpty() ? platform::Rect{} : mark;
}

CStandardListCtrl::CStandardListCtrl() { AttachHeader(); }

void CStandardListCtrl::AttachHeader() {
    if (!header) {
        // ReplaceHeader hands ownership to the list and returns the header it was given, so the
        // cast matches the object just made. The guard stops a second call from replacing it
        // again.
        header = &static_cast<CStandardHeaderCtrl&>(ReplaceHeader(std::make_unique<CStandardHeaderCtrl>()));
    }
}

void CStandardListCtrl::SetHeaderFont(std::string_view face, int32_t size) {
    header->SetTextFont(face, size);
    header->Invalidate();
}

void CStandardListCtrl::SetHeaderTextColor(std::string_view color) {
    platform::ColorRef parsed = 0;
    ParseColor(color, parsed);
    header->SetFontColor(parsed);
    header->Invalidate();
}

void ApplyStandardListSettings(CBasicLayoutFrame& layout, const CtrlInfo& info, platform::Window& window,
                               CBasicPropertyFrame&) {
    // A font that cannot be found draws nothing: the list keeps the one it has.
    if (const platform::Font* font = layout.CreateLayoutFont(info.CtrlFont, info.CtrlFontSize);
        font && font->IsUsable()) {
        window.SendMessage(platform::WM_SETFONT, reinterpret_cast<intptr_t>(font), 1);
    }
    if (auto* list = dynamic_cast<platform::ListView*>(&window)) {
        // ToARGB turns the layout's 0x00BBGGRR into opaque ARGB. Only list views take the text
        // colour; other windows get just the font and the name.
        list->SetItemTextColor(ToARGB(info.CtrlTextColorRgb));
    }
    // Not drawn: it names the list to screen readers.
    window.SetText(info.CtrlText);
}
