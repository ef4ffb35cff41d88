#include "skin/BasicListCtrl.h"

#include "layout/LayoutParsers.h"
#include "platform/gfx/Graphics.h"
#include "skin/BasicHeaderCtrl.h"
#include "skin/BasicLayoutFrame.h"

void CBasicListCtrl::SetPaintMode(int32_t mode) {
    CBasicPropertyFrame::SetPaintMode(mode);
    UpdateLayout();
    Invalidate();
}

platform::Rect CBasicListCtrl::CalcClientArea(const platform::Rect& window) const {
    if (!(paintMode & PaintBorder)) {
        return window;
    }
    return {window.left + 1, window.top + 1, window.right - 1, window.bottom - 1};
}

void CBasicListCtrl::PaintFrame(platform::Surface& surface) {
    if (!(paintMode & PaintBorder)) {
        return;
    }
    const platform::Size size = GetSize();
    platform::Graphics(surface).DrawRect({0, 0, size.width - 1, size.height - 1}, borderColor);
}

CStandardListCtrl::CStandardListCtrl() { AttachHeader(); }

void CStandardListCtrl::AttachHeader() {
    if (!header) {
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
        list->SetItemTextColor(ToARGB(info.CtrlTextColorRgb));
    }
}
