// Repainting the device list with 1,000 rows: the header, the visible rows and the
// scroll bar, composed into the top level as one frame.
#include "platform/widgets/ScrollBar.h"
#include "platform/ui/TopLevelWindow.h"
#include "platform/ui/headless/HeadlessBackend.h"
#include "skin/BasicHeaderCtrl.h"
#include "skin/BasicListCtrl.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

constexpr int kRows = 1000;

struct DeviceListScene {
    DeviceListScene() {
        platform::headless::HeadlessBackend::Install();
        top->Move(platform::Rect::FromXYWH(0, 0, 328, 245));
        top->Create();
        top->Show(true);
        list = &top->AddChild(std::make_unique<CStandardListCtrl>());
        list->SetBorderColor(platform::MakeColorRef(126, 157, 185));
        list->SetPaintMode(PaintBorder);
        list->Move(platform::Rect::FromXYWH(10, 50, 308, 141));
        list->SetItemFont(platform::Font("宋体", 12));
        list->SetExtendedStyle(platform::LVS_EX_GRIDLINES | platform::LVS_EX_SUBITEMIMAGES |
                               platform::LVS_EX_FULLROWSELECT);
        list->SetHeaderFont("宋体", 12);
        list->Header().SetHeightScale(0.8f);
        list->InsertColumn(0, "Host Name", platform::ColumnAlign::Left, 96);
        list->InsertColumn(1, "IP Address", platform::ColumnAlign::Center, 122);
        list->InsertColumn(2, "Device Type", platform::ColumnAlign::Center, 88);
        for (int i = 0; i < kRows; ++i) {
            const std::string n = std::to_string(i);
            list->InsertItem(0, "nas-" + n);
            list->SetItemText(0, 1, "192.168." + std::to_string(i / 250) + "." + std::to_string(i % 250));
            list->SetItemText(0, 2, "HomeNas");
        }
        list->SetSelected(2, true);
        list->SetFocus();
        top->PaintPending();
    }
    ~DeviceListScene() {
        top.reset(); // before the backend its native window belongs to
        platform::Backend::Install(nullptr);
    }

    std::unique_ptr<platform::TopLevelWindow> top = std::make_unique<platform::TopLevelWindow>();
    CStandardListCtrl* list = nullptr;
};

void BM_ListRepaint1000Rows(benchmark::State& state) {
    DeviceListScene scene;
    for (auto _ : state) {
        scene.list->Repaint();
    }
}
BENCHMARK(BM_ListRepaint1000Rows)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Each frame shows other rows, so no text layout comes from a cache.
void BM_ListScrollAndRepaint1000Rows(benchmark::State& state) {
    DeviceListScene scene;
    int32_t top = 0;
    for (auto _ : state) {
        top = (top + 7) % kRows;
        scene.list->SetTopIndex(top);
        scene.list->Repaint();
    }
}
BENCHMARK(BM_ListScrollAndRepaint1000Rows)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
