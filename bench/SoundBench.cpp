// The desktop mixer's costs: decoding the game's five effects into the device's format (done
// once, on each effect's first play), and one device buffer of 1,024 frames mixed with the music
// streaming from its MP3 file and effects sounding, which SDL's audio thread asks for every
// 23.2 ms (a time per buffer of 23 us is a tenth of a percent of a core).

#include "engine/backend/sdl/SdlAudioMixer.h"
#include "engine/backend/sdl/SdlMp3.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

const char* const kEffects[] = {"found.mp3", "levelcomplete.mp3", "levelstart.mp3", "pressbutton.mp3", "presscard.mp3"};

std::string asset(const std::string& name) { return std::string(CARD_RECALL_ASSETS_DIR) + "/mfx/" + name; }

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void BM_DecodeTheFiveEffects(benchmark::State& state) {
    std::vector<Bytes> files;
    for (const char* name : kEffects) {
        files.push_back(readFile(asset(name)));
    }
    std::size_t frames = 0;
    for (auto _ : state) {
        frames = 0;
        for (const Bytes& file : files) {
            engine::backend::PcmClip clip;
            std::string why;
            if (!engine::backend::decodeMp3(file, 44100, 44100 * 60, clip, why)) {
                state.SkipWithError(why.c_str());
                return;
            }
            frames += clip.frames();
        }
        benchmark::DoNotOptimize(frames);
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_DecodeTheFiveEffects)->Unit(benchmark::kMillisecond);

// range(0): effects sounding beside the music.
void BM_MixOneBufferWithTheMusic(benchmark::State& state) {
    std::string why;
    auto music = engine::backend::openMp3Music(asset("music.mp3"), 44100, why);
    if (music == nullptr) {
        state.SkipWithError(why.c_str());
        return;
    }
    engine::backend::PcmClip click;
    click.samples.assign(44100 * 2, 1000);
    engine::backend::AudioMixer mixer;
    mixer.startMusic(std::move(music), true);
    for (int i = 0; i < state.range(0); ++i) {
        mixer.play(click);
    }
    std::vector<std::int16_t> buffer(1024 * 2);
    for (auto _ : state) {
        mixer.mix(buffer.data(), 1024);
        benchmark::DoNotOptimize(buffer.data());
        while (mixer.playingClips() < state.range(0)) {  // one ends every 43 buffers
            mixer.play(click);
        }
    }
}
BENCHMARK(BM_MixOneBufferWithTheMusic)->Arg(0)->Arg(2)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
