#include "skin/BasicDialog.h"

#include "platform/gfx/Graphics.h"
#include "platform/gfx/Surface.h"
#include "platform/widgets/ListView.h"

CBasicDialog::CBasicDialog() : platform::TopLevelWindow(platform::WindowKind::Borderless) {
    Move(platform::Rect{0, 0, kTemplateSize.width, kTemplateSize.height});
}

CBasicDialog::~CBasicDialog() {
    // The controls are children of this window: release them while it is still whole.
    ReleaseFonts();
    ReleaseControls();
}

bool CBasicDialog::LoadLayoutRelative(std::string_view relativePath, int32_t dialogID, std::string_view groupName) {
    const bool read = CBasicLayoutFrame::LoadLayoutRelative(relativePath, dialogID, groupName);
    layoutLoaded = true;
    return read;
}

void CBasicDialog::DrawDialog(platform::Surface& surface) { surface.Clear(ToARGB(dialogInfo.DialogBGColorRgb)); }

void CBasicDialog::OnSizeChanged(platform::Size) { RecordClientSize(ClientRect()); }

void CBasicDialog::DrawSkin(platform::Surface& surface) {
    surface.Clear(); // the skin's layers may leave pixels untouched or blend with alpha
    {
        platform::Graphics graphics(surface);
        graphics.SetSmoothing(true);
        DrawBackground(Parent(), this, graphics, surface);
    }
    SnapshotButtonBackgrounds(*this, surface);
    SnapshotDisplayCtrlBackgrounds(*this, surface);
}

void CBasicDialog::ApplyDialogInfo() {
    SetBGImage(dialogInfo.DialogBGPath, 1, 0, 0);
    SetBGColor(dialogInfo.DialogBGColorRgb);
    paintMode = dialogInfo.DlgPaintMode;
    SetTextFont(dialogInfo.DialogFont, dialogInfo.DialogFontSize);
    SetFontColor(dialogInfo.DlgTextColorRgb);
    SetText(dialogInfo.DialogText, dialogInfo.DlgTextOffSet.x, dialogInfo.DlgTextOffSet.y);
    SetText(dialogInfo.DialogText);
    // The layout's x + w and y + h become the size; the window stays where it is. A
    // layout without a size (nothing read) leaves the size alone, so the window shows.
    platform::Rect& pos = dialogInfo.DialogPos;
    if (pos.right <= 0 || pos.bottom <= 0) {
        return;
    }
    const platform::Rect screen = GetRect();
    pos.right += screen.left;
    pos.left = screen.left;
    pos.bottom += screen.top;
    pos.top = screen.top;
    Move(pos);
}

void CBasicDialog::CreateControls() {
    CBasicLayoutFrame::CreateControls();
    for (const auto& [ctrlID, info] : dialogInfo.ctrlInfoMap) {
        platform::Window* child = FindChild(ctrlID);
        if (!child) {
            continue;
        }
        child->Move(info.CtrlPos);
        child->Show(info.CtrlShow != SW_HIDE);
        child->SetText(info.CtrlText);
        const platform::Font* font = CreateLayoutFont(info.CtrlFont, info.CtrlFontSize);
        child->SendMessage(platform::WM_SETFONT, reinterpret_cast<intptr_t>(font), 1);
        // The record's text colour, which the factory would give a control it makes.
        if (auto* frame = dynamic_cast<CBasicPropertyFrame*>(child)) {
            frame->SetFontColor(info.CtrlTextColorRgb);
            child->Invalidate();
        } else if (auto* list = dynamic_cast<platform::ListView*>(child)) {
            list->SetItemTextColor(ToARGB(info.CtrlTextColorRgb));
        }
    }
}
