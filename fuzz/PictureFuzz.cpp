// Feeds arbitrary bytes, after the eight that say "PNG", as a picture file and draws it through
// the SDL backend's offscreen surface, scaled and at its own size: what a damaged or hostile
// picture in the assets makes the game decode with libpng. (Files of other kinds go to SDL_image,
// as they always have; its SVG reader leaks on malformed input, which is not ours to mend.) A
// header that claims a huge picture is refused before decoding, and a slow decode fails the
// per-input time limit.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/backend/sdl/SdlBackend.h"

namespace {

std::unique_ptr<engine::backend::Platform> platform;
std::string picturePath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform = engine::backend::createSdlPlatform();
    engine::backend::SurfaceConfig config;
    config.pixelWidth = 64;
    config.pixelHeight = 64;
    config.offscreen = true;
    if (!platform->openSurface(config)) {
        std::abort();
    }
    const char* folder = std::getenv("TMPDIR");
    picturePath = std::string(folder != nullptr ? folder : "/tmp") + "/card-recall-picture-fuzz-" +
                  std::to_string(static_cast<long>(getpid())) + ".png";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(picturePath.c_str(), "wb");
    if (file == nullptr) {
        std::abort();
    }
    static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const bool written = std::fwrite(kSignature, 1, sizeof kSignature, file) == sizeof kSignature &&
                         std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written) {
        std::abort();
    }
    std::unique_ptr<engine::backend::Texture> texture = platform->loadTexture(picturePath);
    if (texture != nullptr) {
        const auto w = static_cast<float>(texture->pixelWidth());
        const auto h = static_cast<float>(texture->pixelHeight());
        platform->beginFrame({0.0f, 0.0f, 0.0f, 1.0f});
        for (int frame = 0; frame < 2; ++frame) {  // a scaled copy is made in a second frame
            platform->drawTexture(*texture, {0.0f, 0.0f, w, h}, {0.0f, 0.0f, 40.0f, 30.0f}, {1.0f, 1.0f, 1.0f, 1.0f},
                                  engine::backend::BlendMode::Alpha);
            platform->drawTexture(*texture, {0.0f, 0.0f, w, h}, {8.0f, 8.0f, w, h}, {1.0f, 1.0f, 1.0f, 0.5f},
                                  engine::backend::BlendMode::Alpha);
        }
        platform->endFrame();
    }
    std::remove(picturePath.c_str());
    return 0;
}
