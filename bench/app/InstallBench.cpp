// Installing the whole data folder, as every start does. Target: at most 10 ms median.

#include "app/DataInstall.h"
#include "tests/platform/shell/ScopedEnvironment.h"

#include <benchmark/benchmark.h>

static void BM_InstallDataFiles(benchmark::State& state) {
    ScopedDataHome home;
    for (auto _ : state)
        if (!InstallDataFiles())
            state.SkipWithError("installation failed");
}
BENCHMARK(BM_InstallDataFiles)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly();
