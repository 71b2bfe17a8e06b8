// What a hostile text costs a label through the SDL backend: a strings value of ten thousand
// lines (as a damaged strings file can give) is drawn capped, in a few milliseconds, where the
// whole of it took minutes.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/AutoreleasePool.h"
#include "engine/graphics/Label.h"
#include "engine/services/FileUtils.h"
#include "support/sdl/OffscreenPlatform.h"

namespace {

void BM_LabelOfManyLines(benchmark::State& state) {
    std::unique_ptr<engine::backend::Platform> platform = openOffscreenPlatform();
    if (!platform) {
        state.SkipWithError("no offscreen surface");
        return;
    }
    engine::FileUtils::getInstance()->setAssetsRoot(CARD_RECALL_ASSETS_DIR);
    std::string text;
    for (int i = 0; i < state.range(0); ++i) {
        text += "A line of a strings value " + std::to_string(i) + "\n";
    }
    for (auto _ : state) {
        engine::Label* label = engine::Label::create(text.c_str(), "font/Bayday.ttf", 20);
        benchmark::DoNotOptimize(label);
        engine::AutoreleasePool::getInstance()->drain();
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LabelOfManyLines)->Arg(10)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
