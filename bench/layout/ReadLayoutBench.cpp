// Reading the shipped English layout from a file, as a window does when it opens.
// Target: at most 1 ms median.

#include "layout/LayoutReader.h"
#include "resources/Resources.h"
#include "tests/platform/shell/ScopedEnvironment.h"

#include <benchmark/benchmark.h>

#include <fstream>

static void BM_ReadShippedEnglishLayout(benchmark::State& state) {
    ScopedDataHome home;
    const std::string path = (home.Path() / "WndLayoutInfo.xml").string();
    const resources::Bytes bytes = *resources::FindResource(resources::LayoutEnglish, "XML");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

    DialogInfo info;
    for (auto _ : state) {
        ReadLayoutFile(info, path, 201, "Standard");
        benchmark::DoNotOptimize(info);
    }
    if (info.ctrlInfoMap.size() != 9)
        state.SkipWithError("the layout was not read");
}
BENCHMARK(BM_ReadShippedEnglishLayout)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly();
