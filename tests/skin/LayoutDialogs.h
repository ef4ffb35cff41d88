#pragma once

#include "skin/BasicNoneBorderDlg.h"

#include "platform/gfx/Surface.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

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

// Where the shipped layout lives below the data home, as the main window names it.
inline constexpr const char* kLayoutRelativePath = "\\OrvelSearchTools\\WndLayoutInfo.xml";
inline constexpr int32_t kMainDialogID = 201;
inline constexpr const char* kLayoutGroup = "Standard";

// Points the data home at dataHome and installs the shipped English layout, the skin
// images and the mask there, as the program does at start. False on the first failure.
bool InstallShippedEnglishData(const std::string& dataHome);

// Gives dialog the main window's look: the installed mask and the shipped layout.
bool LoadShippedLook(LayoutDialog& dialog);

// Shows itself modally and, after a while, reads back what the screen shows of it.
class ScreenShotDialog : public LayoutDialog {
public:
    platform::Surface ShowAndCapture(std::chrono::milliseconds after);

protected:
    void OnTimer(int32_t id) override;

private:
    platform::Surface shot_;
};

// The rectangles of the dialog's controls that carry a text.
std::vector<platform::Rect> TextAreas(const LayoutDialog& dialog);

} // namespace skin::test
