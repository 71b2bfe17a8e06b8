// Feeds arbitrary bytes as a sound file to the desktop mixer's decoders: whole, as an effect is
// decoded on its first play (MP3 through libmpg123, WAV through SDL and a conversion), and as
// music streamed a buffer at a time, then rewound as a looped track is. What a damaged or hostile
// sound in the assets makes the game do; a decode that is slow for its size fails the per-input
// time limit.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/backend/sdl/SdlMp3.h"
#include "engine/backend/sdl/SdlSoundDevice.h"

namespace {

std::shared_ptr<engine::backend::SoundDevice> device;
std::string soundPath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    device = engine::backend::openSoundDevice();
    if (device == nullptr) {
        std::abort();
    }
    const char* folder = std::getenv("TMPDIR");
    soundPath = std::string(folder != nullptr ? folder : "/tmp") + "/card-recall-sound-fuzz-" +
                std::to_string(static_cast<long>(getpid())) + ".mp3";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(soundPath.c_str(), "wb");
    if (file == nullptr) {
        std::abort();
    }
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written) {
        std::abort();
    }
    device->decode(soundPath);

    std::string why;
    if (auto music = engine::backend::openMp3Music(soundPath, 44100, why)) {
        std::vector<std::int16_t> block(4096 * 2);
        // Ten minutes at most: past the end a stream reads nothing.
        for (int i = 0; i < 6500 && music->read(block.data(), 4096) > 0; ++i) {
        }
        if (music->rewind()) {
            music->read(block.data(), 4096);
        }
    }
    std::remove(soundPath.c_str());
    return 0;
}
