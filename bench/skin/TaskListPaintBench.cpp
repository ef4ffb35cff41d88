// Painting a task list of 1,000 rows: every column, state icons, progress bars, two
// selected rows, the header and both scroll bars, composed into the top level.
#include "platform/widgets/ScrollBar.h"
#include "platform/ui/TopLevelWindow.h"
#include "platform/ui/headless/HeadlessBackend.h"
#include "skin/ShowTaskListCtrl.h"
#include "tests/skin/TaskListRows.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>

namespace {

constexpr int kRows = 1000;
const std::filesystem::path kData = NIMBREL_TASKLIST_DATA;

struct TaskListScene {
    TaskListScene() {
        platform::headless::HeadlessBackend::Install();
        top->Move(platform::Rect::FromXYWH(0, 0, 560, 360));
        top->Create();
        top->Show(true);
        list = &top->AddChild(std::make_unique<CShowTaskListCtrl>());
        list->SetPaintMode(PaintBorder | PaintBGColor);
        list->SetBGImage((kData / "TaskStatus.png").string(), 7, 0, 0);
        list->SetProgressImages((kData / "ProgressBack.png").string(), (kData / "ProgressFill.png").string());
        list->SetProgressMeasures({8, 9, 100, 12});
        list->Move(platform::Rect::FromXYWH(10, 36, 540, 314));
        skin::test::AddTaskColumns(*list);
        skin::test::AddTaskRows(*list, kRows);
        list->SelectOnly(1);
        list->ToggleSelect(4);
        list->UpdateScrollBars();
        top->PaintPending();
    }
    ~TaskListScene() {
        top.reset(); // before the backend its native window belongs to
        platform::Backend::Install(nullptr);
    }

    std::unique_ptr<platform::TopLevelWindow> top = std::make_unique<platform::TopLevelWindow>();
    CShowTaskListCtrl* list = nullptr;
};

void BM_TaskListPaint1000Rows(benchmark::State& state) {
    TaskListScene scene;
    for (auto _ : state) {
        scene.list->Repaint();
    }
}
BENCHMARK(BM_TaskListPaint1000Rows)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Each frame is scrolled by a pixel count that is not a multiple of the row height,
// so rows land on new positions every time.
void BM_TaskListScrollAndPaint1000Rows(benchmark::State& state) {
    TaskListScene scene;
    const int32_t last = platform::MaxScrollPosition(scene.list->VScrollBar().Info());
    int32_t position = 0;
    for (auto _ : state) {
        position = (position + 97) % last;
        scene.list->VScrollBar().SetPosition(position);
        scene.list->Repaint();
    }
}
BENCHMARK(BM_TaskListScrollAndPaint1000Rows)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
