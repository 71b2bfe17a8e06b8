// Decoding the pictures the game decodes while it starts or a level begins, the way it decodes
// them (engine/backend/sdl/SdlPng.h: libpng to RGBA): the main menu's background is decoded on
// the prefetch thread while the window opens, and the first frame waits for it.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/backend/sdl/SdlPng.h"

namespace {

void BM_DecodePicture(benchmark::State& state, const char* name) {
    const std::string path = std::string(CARD_RECALL_ASSETS_DIR) + "/" + name;
    for (auto _ : state) {
        std::string error;
        engine::backend::SdlSurfacePtr picture = engine::backend::loadPicture(path, error);
        if (picture == nullptr) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(picture->pixels);
    }
}

BENCHMARK_CAPTURE(BM_DecodePicture, main_menu_background, "main_menu_background.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodePicture, game_background, "game_background.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodePicture, menu_background, "menu_background.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodePicture, face, "faces/butterfly.png")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
