// Installing the whole data folder, as every start does. Target: at most 10 ms median.
// Files that already hold the right bytes are only read; the second case has every
// file differ, as at a first start or after an update.

#include "app/DataInstall.h"
#include "tests/platform/shell/ScopedEnvironment.h"

#include <benchmark/benchmark.h>

#include <filesystem>

static void BM_InstallDataFiles(benchmark::State& state) {
    ScopedDataHome home;
    for (auto _ : state)
        if (!InstallDataFiles())
            state.SkipWithError("installation failed");
}
BENCHMARK(BM_InstallDataFiles)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly();

static void BM_InstallDataFilesAllChanged(benchmark::State& state) {
    ScopedDataHome home;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(home.Path() / "OrvelSearchTools");
        state.ResumeTiming();
        if (!InstallDataFiles())
            state.SkipWithError("installation failed");
    }
}
BENCHMARK(BM_InstallDataFilesAllChanged)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly();
