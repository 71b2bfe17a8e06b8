// What the progress page costs before it draws: reading a full history (1,000 runs of twelve
// levels, the cap) from its text and the figures drawn from it. The high-scores screen does both
// each time it opens, and a run's end reads and writes the file once.

#include <benchmark/benchmark.h>

#include <string>

#include "RunHistory.h"

namespace {

std::string fullHistory() {
    RunHistoryData data;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(RunHistory::kCapacity); ++i) {
        std::vector<std::int32_t> seconds;
        std::int32_t total = 0;
        for (std::int32_t level = 0; level < 12; ++level) {
            seconds.push_back(10 + (i * 7 + level * 3) % 40);
            total += 10 * seconds.back();
        }
        RunHistory::addRun(data, RunRecord{1766000000 + i * 600, total, 12, seconds});
    }
    return RunHistory::serialize(data);
}

void BM_ReadAFullHistory(benchmark::State& state) {
    const std::string bytes = fullHistory();
    for (auto _ : state) {
        benchmark::DoNotOptimize(RunHistory::parse(bytes));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ReadAFullHistory)->Unit(benchmark::kMicrosecond);

void BM_FiguresOfAFullHistory(benchmark::State& state) {
    const RunHistoryData data = *RunHistory::parse(fullHistory());
    for (auto _ : state) {
        benchmark::DoNotOptimize(RunHistory::summarize(data));
    }
}
BENCHMARK(BM_FiguresOfAFullHistory)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
