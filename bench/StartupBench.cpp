// What start-up costs: the game's launch as a whole (director set-up, settings, screen
// metrics, the sound table with every file preloaded, the stage catalogue, the first scene),
// and preloading the 40 s music track as an effect, which must stay cheap because an effect
// is only decoded when it is first played. Resident memory growth is reported as a counter.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "app/GameHost.h"
#include "engine/backend/Backend.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "support/sdl/OffscreenPlatform.h"

namespace {

double residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4.0;
}

// Launch happens once per process, so this runs exactly once.
void BM_LaunchOnce(benchmark::State& state) {
    std::unique_ptr<engine::backend::Platform> platform = openOffscreenPlatform();
    if (!platform) {
        state.SkipWithError("no offscreen surface");
        return;
    }
    GameHost game;
    game.open(*platform, {});
    const double before = residentKiB();
    for (auto _ : state) {
        game.launch();
    }
    state.counters["rss_growth_KiB"] = residentKiB() - before;
}
BENCHMARK(BM_LaunchOnce)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PreloadMusicAsEffect(benchmark::State& state) {
    std::unique_ptr<engine::backend::Platform> platform = openOffscreenPlatform();
    if (!platform) {
        state.SkipWithError("no offscreen surface");
        return;
    }
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    const double before = residentKiB();
    for (auto _ : state) {
        audio->preloadEffect("mfx/music.mp3");
        audio->unloadEffect("mfx/music.mp3");
    }
    audio->preloadEffect("mfx/music.mp3");
    state.counters["rss_growth_KiB"] = residentKiB() - before;
    audio->unloadEffect("mfx/music.mp3");
}
BENCHMARK(BM_PreloadMusicAsEffect)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
