#pragma once

#include "skin/ShowTaskListCtrl.h"

#include <array>
#include <string>
#include <string_view>

namespace skin::test {

// The columns a task list owner sets up: the ones the control gives meaning to (2, 5,
// 6, 14, 16) are there, the codes hidden at width 0.
struct TaskColumn {
    std::string_view heading;
    int32_t width;
};
inline constexpr std::array<TaskColumn, 17> kTaskColumns = {{
    {"", 34},
    {"Name", 150},
    {"Status", 0},
    {"Size", 66},
    {"Speed", 66},
    {"Done", 0},
    {"Progress", 118},
    {"Target", 150},
    {"", 0},
    {"", 0},
    {"", 0},
    {"", 0},
    {"", 0},
    {"", 0},
    {"Note", 0},
    {"", 0},
    {"Variant", 0},
}};
inline constexpr int32_t kTaskColumnsWidth = 584;

// One row per status code the control knows, and the codes it does not.
struct TaskRow {
    std::string_view status;   // column 2
    std::string_view name;     // column 1
    std::string_view size;     // column 3
    std::string_view speed;    // column 4
    std::string_view done;     // column 5
    std::string_view progress; // column 6
    std::string_view target;   // column 7
    std::string_view note;     // column 14
    std::string_view variant;  // column 16
    int32_t slice;             // the state icon it shows; -1 none
};
inline constexpr std::array<TaskRow, 12> kTaskRows = {{
    {"R", "backup-2026-12.tar", "4.2 GB", "11.3 MB/s", "", "62%", "/srv/nas/backup", "", "0", 0},
    {"R", "photos-2026.zip", "2.7 GB", "8.9 MB/s", "", "38%", "/srv/nas/photos", "", "1", 4},
    {"W", "music-library", "18.9 GB", "", "", "Queued", "/srv/nas/music", "", "", 2},
    {"S", "holiday.mkv", "1.4 GB", "", "", "27%", "/srv/nas/video", "", "", 1},
    {"C", "documents.7z", "320 MB", "", "", "100%", "/srv/nas/documents", "", "", 5},
    {"P", "vm-image.qcow2", "40 GB", "", "", "Pending", "/srv/nas/vm", "", "", 6},
    {"E", "camera roll from the trip to the coast", "2.0 GB", "", "", "Failed", "/srv/nas/camera", "", "", 3},
    {"J", "nightly-sync", "880 MB", "5.1 MB/s", "45", "", "/srv/nas/sync", "", "", 4},
    {"D", "old-logs", "12 MB", "", "", "Removed", "/srv/nas/logs", "", "", 3},
    {"X", "unknown-with-note", "1 MB", "", "", "?", "/srv/nas/misc", "retry later", "", 3},
    {"X", "unknown-code", "1 MB", "", "", "?", "/srv/nas/misc", "", "", -1},
    {"r", "lower-case-code", "1 MB", "", "", "?", "/srv/nas/misc", "", "", -1},
}};

inline void AddTaskColumns(CShowTaskListCtrl& list) {
    for (const TaskColumn& column : kTaskColumns) {
        list.InsertColumn(list.ColumnCount(), std::string(column.heading), platform::ColumnAlign::Left, column.width);
    }
}

// Appends row, as an owner does with the list view's own operations.
inline void AddTaskRow(CShowTaskListCtrl& list, const TaskRow& row) {
    const int32_t i = list.InsertItem(list.ItemCount(), "");
    const std::pair<int32_t, std::string_view> cells[] = {
        {1, row.name},     {2, row.status}, {3, row.size},  {4, row.speed},    {5, row.done},
        {6, row.progress}, {7, row.target}, {14, row.note}, {16, row.variant},
    };
    for (const auto& [column, text] : cells) {
        list.SetItemText(i, column, std::string(text));
    }
}

// count rows, cycling through kTaskRows.
inline void AddTaskRows(CShowTaskListCtrl& list, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        AddTaskRow(list, kTaskRows[size_t(i) % kTaskRows.size()]);
    }
}

} // namespace skin::test
