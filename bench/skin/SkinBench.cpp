#include "platform/ui/headless/HeadlessBackend.h"
#include "skin/DisplayCtrls.h"
#include "tests/skin/LayoutDialogs.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The shipped data in a private data home for the whole run.
class ShippedData {
public:
    ShippedData() {
        char pattern[] = "/tmp/nimbrel-skin-bench-XXXXXX";
        if (mkdtemp(pattern)) {
            folder_ = pattern;
            ok_ = skin::test::InstallShippedEnglishData(folder_);
        }
    }
    ~ShippedData() {
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_);
        }
    }
    bool Ok() const { return ok_; }

private:
    std::string folder_;
    bool ok_ = false;
};

bool Ready(benchmark::State& state) {
    static ShippedData data;
    if (!data.Ok()) {
        state.SkipWithError("cannot install the shipped data");
    }
    return data.Ok();
}

// Surfaces of the dialog and its controls that were reallocated since Remember.
class SurfaceWatch {
public:
    explicit SurfaceWatch(const platform::Window& root) : root_(root) { Remember(); }
    void Remember() {
        seen_.clear();
        Visit([&](const cairo_surface_t* s) { seen_.push_back(s); });
    }
    int Changed() const {
        int changed = 0;
        size_t i = 0;
        Visit([&](const cairo_surface_t* s) { changed += i >= seen_.size() || seen_[i++] != s; });
        return changed;
    }

private:
    template <class F>
    void Visit(F f) const {
        f(root_.PaintedSurface()->Native());
        for (const auto& child : root_.Children()) {
            f(child->PaintedSurface() ? child->PaintedSurface()->Native() : nullptr);
            if (auto* ctrl = dynamic_cast<const CBasicPropertyFrame*>(child.get())) {
                f(ctrl->BGCache().Native());
            }
        }
    }
    const platform::Window& root_;
    std::vector<const cairo_surface_t*> seen_;
};

// Every window of a dialog with the shipped look repainted, composed and copied to
// the frame; reshape may change the layout first.
void RepaintAll(benchmark::State& state, void (*reshape)(skin::test::LayoutDialog&)) {
    if (!Ready(state)) {
        return;
    }
    auto& backend = platform::headless::HeadlessBackend::Install();
    skin::test::LayoutDialog dialog;
    skin::test::LoadShippedLook(dialog);
    reshape(dialog);
    backend.Snapshot(dialog);
    SurfaceWatch watch(dialog);
    for (auto _ : state) {
        dialog.Invalidate();
        dialog.PaintPending();
        benchmark::DoNotOptimize(dialog.Frame().Pixel(0, 0));
    }
    state.counters["controls"] = double(dialog.Children().size());
    state.counters["reallocated"] = watch.Changed();
}

// The main window's look as the factory builds it today.
void BM_ComposeShippedDialog(benchmark::State& state) {
    RepaintAll(state, [](skin::test::LayoutDialog&) {});
}
BENCHMARK(BM_ComposeShippedDialog)->Unit(benchmark::kMicrosecond);

// Nine controls in the shipped places: the buttons as image-and-text controls with
// their four-slice skins and the list as a bordered text control, so every shipped
// record has a control with a skin of its kind.
void BM_ComposeNineControls(benchmark::State& state) {
    RepaintAll(state, [](skin::test::LayoutDialog& dialog) {
        for (auto& [id, info] : dialog.dialogInfo.ctrlInfoMap) {
            if (info.CtrlClass == "StandardButton") {
                info.CtrlClass = CShowTextImageCtrl::kClassName;
            } else if (info.CtrlClass == "StandardListCtrl") {
                info.CtrlClass = CShowTextCtrl::kClassName;
            }
        }
        dialog.BuildLayout();
    });
}
BENCHMARK(BM_ComposeNineControls)->Unit(benchmark::kMicrosecond);

// A new dialog takes the shipped layout: read the file, apply the skin and size
// (the mask region included), create the controls.
void BM_LoadShippedLayout(benchmark::State& state) {
    if (!Ready(state)) {
        return;
    }
    platform::headless::HeadlessBackend::Install();
    for (auto _ : state) {
        skin::test::LayoutDialog dialog;
        benchmark::DoNotOptimize(skin::test::LoadShippedLook(dialog));
    }
}
BENCHMARK(BM_LoadShippedLayout)->Unit(benchmark::kMicrosecond);

// The size of a task list's text pop-up.
void BM_MeasureTextExtent(benchmark::State& state) {
    CShowTextCtrl ctrl;
    ctrl.SetText("\\\\192.168.1.23\\share\\a folder with a rather long name", 5, 3);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ctrl.MeasureTextExtent());
    }
}
BENCHMARK(BM_MeasureTextExtent);

} // namespace

BENCHMARK_MAIN();
