// What drawing text costs: the strings of a screen drawn in a fresh font cache (the font opened,
// every glyph hinted and rendered, as before the first frame) and again in a cache that has
// drawn them before (a label that changes, such as the countdown). Where SDL2_ttf is installed,
// the same texts through it, as the game drew them before: opened once, shaped and rendered
// every time.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/LocalizedString.h"
#include "engine/backend/sdl/SdlFontCache.h"
#include "engine/backend/sdl/SdlText.h"

#ifdef CARD_RECALL_BENCH_SDL_TTF
#include <SDL_ttf.h>
#endif

namespace {

const std::string kFont = std::string(CARD_RECALL_ASSETS_DIR) + "/font/Bayday.ttf";
constexpr int kSizes[] = {20, 27};

// The English strings, numbers put in: about the fifty texts the first screens draw.
std::vector<std::string> texts() {
    std::ifstream file(std::string(CARD_RECALL_ASSETS_DIR) + "/en.lproj/Localizable.strings", std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    std::vector<std::string> result;
    for (const auto& [key, value] : parseStringsFile(bytes.str())) {
        std::string text = value;
        if (const std::size_t hole = text.find("%s"); hole != std::string::npos) {
            text.replace(hole, 2, "120");
        }
        result.push_back(text);
    }
    return result;
}

void BM_TextsInAFreshCache(benchmark::State& state) {
    const std::vector<std::string> all = texts();
    for (auto _ : state) {
        engine::backend::SdlFontCache fonts;
        for (const int size : kSizes) {
            engine::backend::SdlFont* font = fonts.font(kFont, static_cast<float>(size));
            for (const std::string& text : all) {
                benchmark::DoNotOptimize(
                    engine::backend::renderTextSurface(*font, text, engine::backend::TextAlign::Center));
            }
        }
    }
    state.counters["texts"] = static_cast<double>(all.size() * std::size(kSizes));
}
BENCHMARK(BM_TextsInAFreshCache)->Unit(benchmark::kMillisecond);

void BM_TextsDrawnBefore(benchmark::State& state) {
    const std::vector<std::string> all = texts();
    engine::backend::SdlFontCache fonts;
    for (auto _ : state) {
        for (const int size : kSizes) {
            engine::backend::SdlFont* font = fonts.font(kFont, static_cast<float>(size));
            for (const std::string& text : all) {
                benchmark::DoNotOptimize(
                    engine::backend::renderTextSurface(*font, text, engine::backend::TextAlign::Center));
            }
        }
    }
}
BENCHMARK(BM_TextsDrawnBefore)->Unit(benchmark::kMillisecond);

#ifdef CARD_RECALL_BENCH_SDL_TTF
void BM_TextsThroughSdlTtf(benchmark::State& state) {
    const std::vector<std::string> all = texts();
    TTF_Init();
    for (auto _ : state) {
        for (const int size : kSizes) {
            TTF_Font* font = TTF_OpenFont(kFont.c_str(), size);
            TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
            for (const std::string& text : all) {
                SDL_FreeSurface(TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0));
            }
            TTF_CloseFont(font);
        }
    }
    TTF_Quit();
}
BENCHMARK(BM_TextsThroughSdlTtf)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
