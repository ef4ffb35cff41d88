#pragma once

#include "skin/BasicNoneBorderDlg.h"

namespace skin::test {

// A borderless dialog built from its layout the way the program's main window is:
// the factory makes its controls, and it paints its skin with the snapshots.
class LayoutDialog : public CBasicNoneBorderDlg {
public:
    using CBasicLayoutFrame::CreateCtrlsOfClass;
    using CBasicLayoutFrame::dialogInfo;
    int controlsCreated = 0;

protected:
    void CreateControls() override { CreateControlsFromFactory(*this); }
    void OnControlsCreated() override { ++controlsCreated; }
    void DrawDialog(platform::Surface& surface) override { DrawSkin(surface); }
};

} // namespace skin::test
