#pragma once

#include "tests/skin/LayoutDialogs.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/skin/TaskListRows.h"

namespace skin::test {

inline constexpr const char* kTaskLayoutRelativePath = "\\OrvelSearchTools\\TaskListLayout.xml";
inline constexpr int32_t kTaskDialogID = 301;
inline constexpr int32_t kTaskListID = 2202;
inline constexpr ProgressMeasures kTaskProgress{8, 9, 100, 12};

// The file the layout's task list takes its state icons from.
std::string TaskStatusImagePath();

// The shipped English data plus the task list layout and its images, as the program
// would install them.
void InstallTaskListLayout(const TempFolder& folder);

// Loads the task list layout into dialog and fills its list as an owner would:
// progress images and measures, the header separator, the layout's text colour, the
// columns and one row per status code. Null when the layout did not give a list.
CShowTaskListCtrl* OpenTaskListDialog(LayoutDialog& dialog);

} // namespace skin::test
