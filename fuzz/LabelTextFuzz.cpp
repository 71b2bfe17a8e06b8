// Feeds arbitrary bytes as a strings file, and draws every value it defines through the label
// path on the platform's offscreen surface, in the shipped font, plain and as a format with one
// value put in: what a damaged or hostile strings file makes the game draw. Beyond not crashing
// or leaking, a label must stay within its caps: a value that makes drawing slow (thousands of
// lines, as once took minutes) fails the per-input time limit of the fuzz manifest.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "common/FontUtility.h"
#include "common/LocalizedString.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/graphics/Label.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Platform.h"

namespace {

std::unique_ptr<engine::backend::Platform> platform;

// A label can never be taller than its line cap allows at this size.
constexpr float kFontSize = 20.0f;
constexpr float kTallest = 2.0f * kFontSize * static_cast<float>(engine::Label::kMaxLines);

void draw(const std::string& text) {
    engine::Label* label = engine::Label::create(text.c_str(), "font/Bayday.ttf", kFontSize);
    if (label == nullptr || label->getContentSize().height > kTallest) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::FileUtils::getInstance()->setAssetsRoot(CARD_RECALL_ASSETS_DIR);
    platform = engine::backend::createSdlPlatform();
    engine::backend::SurfaceConfig config;
    config.offscreen = true;
    if (!platform->openSurface(config)) {
        std::abort();
    }
    engine::setCurrentPlatform(platform.get());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto strings = parseStringsFile(std::string_view(reinterpret_cast<const char*>(data), size));
    int drawn = 0;
    for (const auto& [key, value] : strings) {
        draw(value);
        draw(FontUtility::formatText(value.c_str(), key.c_str()));
        if (++drawn == 8) {
            break;  // a screen shows a handful of texts at once
        }
    }
    engine::AutoreleasePool::getInstance()->drain();
    return 0;
}
