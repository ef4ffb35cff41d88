#pragma once

#include "platform/ui/TopLevelWindow.h"
#include "skin/BasicLayoutFrame.h"
#include "skin/BasicPropertyFrame.h"

// The base of every skinned window: a borderless top level that is also a skin and a
// layout. It takes its look, title, size and controls from its layout and paints its
// client area through DrawDialog.
class CBasicDialog : public platform::TopLevelWindow, public CBasicPropertyFrame, public CBasicLayoutFrame {
public:
    using CBasicPropertyFrame::SetText;
    using platform::TopLevelWindow::SetText;

    // The size the window has until its layout sizes it.
    static constexpr platform::Size kTemplateSize{480, 325};

    CBasicDialog();
    ~CBasicDialog() override;

    // Loads as the layout frame does, then marks the layout loaded.
    bool LoadLayoutRelative(std::string_view relativePath, int32_t dialogID, std::string_view groupName) override;

protected:
    // Fills the client area with DialogBGColorRgb; skinned windows paint their layers.
    virtual void DrawDialog(platform::Surface& surface);
    virtual void OnSizeChanged(platform::Size size);

    // The skin's layers, anti-aliased, then every button and display control keeps a
    // copy of what lies under it: the DrawDialog of a window built from its layout.
    void DrawSkin(platform::Surface& surface);

    // Skin, colours, paint mode, text, title and size from dialogInfo. The window keeps
    // its screen position; afterwards DialogPos holds its screen rectangle.
    void ApplyDialogInfo() override;
    // Applies each record to the child of the same ID that the window already has.
    void CreateControls() override;

    void OnPaint(platform::Surface& surface) override { DrawDialog(surface); }
    void OnSize(platform::Size size) override { OnSizeChanged(size); }
};
