// Writes a picture of the task list test window: TaskListScreenshot OUTPUT.png
#include "tests/skin/TaskListSupport.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    auto& backend = platform::headless::HeadlessBackend::Install();
    skin::test::TempFolder temp;
    skin::test::InstallTaskListLayout(temp);
    skin::test::LayoutDialog dialog;
    CShowTaskListCtrl* list = skin::test::OpenTaskListDialog(dialog);
    if (!list) {
        std::fprintf(stderr, "the task list layout did not load\n");
        return 1;
    }
    // Two rows selected, and the pointer resting on a cell whose text does not fit.
    list->SelectOnly(1);
    list->ToggleSelect(4);
    // Client coordinates start inside the 1-pixel border.
    const platform::Rect at = list->GetRect();
    backend.MouseMove(dialog, {at.left + 1 + 34 + 60, at.top + 1 + 20 + 6 * 30 + 15});
    backend.Advance(CShowTaskListCtrl::kTipDelay);
    return backend.SavePng(dialog, argv[1]) ? 0 : 1;
}
