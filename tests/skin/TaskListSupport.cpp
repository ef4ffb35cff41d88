/*
 * Prepares the task list layout test setup in two steps that must run in this order:
 * InstallTaskListLayout copies the shipped English data, the state icon strip, the progress images
 * and the layout file into the test folders, then OpenTaskListDialog loads that layout into a
 * dialog and fills its list. Images named by the layout are found through its string IDs joined
 * onto the data home path.
 */
#include "tests/skin/TaskListSupport.h"

#include "app/DataInstall.h"
#include "platform/shell/Folders.h"

#include <filesystem>

namespace skin::test {

namespace {

// Build-time source folder holding the test images and the layout file; every copy and
// TaskStatusImagePath read from it.
const std::filesystem::path kDataFolder = NIMBREL_TASKLIST_DATA;

// Joins the layout's string for stringID onto the data home path, so image paths come from the
// layout rather than from this code.
std::string DataPath(const CBasicLayoutFrame& layout, const std::string& stringID) {
    return platform::shell::JoinLayoutPath(platform::shell::GetDataHomePath(), layout.GetLayoutString(stringID));
}

} // namespace

std::string TaskStatusImagePath() { return (kDataFolder / "TaskStatus.png").string(); }

void InstallTaskListLayout(const TempFolder& folder) {
    InstallShippedEnglish(folder);
    // Without overwrite_existing, copy_file throws when the target already exists.
    const auto copy = std::filesystem::copy_options::overwrite_existing;
    for (const char* image : {"TaskStatus.png", "ProgressBack.png", "ProgressFill.png"}) {
        std::filesystem::copy_file(kDataFolder / image, std::filesystem::path(GetPictureFolder()) / image, copy);
    }
    std::filesystem::copy_file(kDataFolder / "TaskListLayout.xml",
                               std::filesystem::path(GetDataFolder()) / "TaskListLayout.xml", copy);
}

CShowTaskListCtrl* OpenTaskListDialog(LayoutDialog& dialog) {
    // On a failed load the dialog is never created, and the caller gets null.
    if (!dialog.LoadLayoutRelative(kTaskLayoutRelativePath, kTaskDialogID, kLayoutGroup)) {
        return nullptr;
    }
    dialog.Create();
    dialog.Show(true);
    auto* list = dialog.FindListCtrl<CShowTaskListCtrl>(kTaskListID);
    CtrlInfo info;
    // Both are required: the list is configured below, and its text colour comes from the layout's
    // control info.
    if (!list || !dialog.GetCtrlInfo(kTaskListID, info)) {
        return nullptr;
    }
    list->SetProgressImages(DataPath(dialog, "TASK_LIST_PROGRESS_BACK"), DataPath(dialog, "TASK_LIST_PROGRESS_FILL"));
    list->SetProgressMeasures(kTaskProgress);
    list->SetHeaderClipImage(DataPath(dialog, "TASK_LIST_HEADER_CLIP"));
    list->SetFontColor(info.CtrlTextColorRgb);
    AddTaskColumns(*list);
    for (const TaskRow& row : kTaskRows) {
        AddTaskRow(*list, row);
    }
    // Runs after every row is added, so the bar ranges cover the full content.
    list->UpdateScrollBars();
    return list;
}

} // namespace skin::test
