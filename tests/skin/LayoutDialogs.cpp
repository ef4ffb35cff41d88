/*
 * Test helpers that point the data home at a chosen folder and install the shipped English data
 * there, give a LayoutDialog the main window's mask and layout, capture a modal dialog from the
 * X11 screen, and list the controls of a loaded layout that carry text.
 */
#include "tests/skin/LayoutDialogs.h"

#include "app/DataInstall.h"
#include "platform/ui/x11/X11Backend.h"
#include "resources/Resources.h"

#include <cstdlib>
#include <filesystem>

namespace skin::test {

bool InstallShippedEnglishData(const std::string& dataHome) {
    // Set first, before any of the paths below is read.
    if (setenv("XDG_DATA_HOME", dataHome.c_str(), 1) != 0) {
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(GetPictureFolder(), error);
    // && stops at the first failure, so nothing is installed if the folder could not be made.
    return !error && InstallSkinImages() && WriteResourceToFile(resources::LayoutEnglish, "XML", GetLayoutFilePath());
}

bool LoadShippedLook(LayoutDialog& dialog) {
    dialog.SetMaskBitmap(GetPictureFolder() + "/SearchDevice_BlackGround.bmp");
    return dialog.LoadLayoutRelative(kLayoutRelativePath, kMainDialogID, kLayoutGroup);
}

namespace {
constexpr int32_t kShotTimer = 1;
}

platform::Surface ScreenShotDialog::ShowAndCapture(std::chrono::milliseconds after) {
    shot_ = platform::Surface();
    SetTimer(kShotTimer, after);
    // RunModal blocks until OnTimer ends it, so shot_ holds the capture by the time it returns.
    RunModal();
    return std::move(shot_);
}

void ScreenShotDialog::OnTimer(int32_t id) {
    if (id == kShotTimer) {
        // Killed before capturing, so the capture happens only once.
        KillTimer(kShotTimer);
        shot_ = platform::x11::CaptureScreen(*platform::Backend::Current(), GetRect());
        EndModal(platform::IDOK);
    }
}

std::vector<platform::Rect> TextAreas(const LayoutDialog& dialog) {
    std::vector<platform::Rect> areas;
    for (const auto& [id, info] : dialog.dialogInfo.ctrlInfoMap) {
        if (!info.CtrlText.empty()) {
            areas.push_back(info.CtrlPos);
        }
    }
    return areas;
}

} // namespace skin::test
