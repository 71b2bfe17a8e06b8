/*
 * Opens an SDL platform that needs neither a display nor a sound device and, for callers that want
 * them, the engine's services on top.
 */
#include "support/sdl/OffscreenPlatform.h"

#include <cstdlib>
#include <string_view>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Platform.h"

std::unique_ptr<engine::backend::Platform> openOffscreenPlatform(int pixelWidth, int pixelHeight, float contentScale) {
    // Set before the platform is created, because SDL reads its driver choice from the environment
    // when it starts; the 1 replaces a value already there.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::unique_ptr<engine::backend::Platform> platform = engine::backend::createSdlPlatform();
    engine::backend::SurfaceConfig config;
    config.pixelWidth = pixelWidth;
    config.pixelHeight = pixelHeight;
    config.contentScale = contentScale;
    config.offscreen = true;
    // scripts/compare-samples draws every sample through SDL's own paths too.
    const char* const fast = std::getenv("CARD_RECALL_SOFTWARE_FAST_PATHS");
    // Fast paths are on unless the variable is exactly "0"; unset or empty leaves them on.
    config.softwareFastPaths = fast == nullptr || std::string_view(fast) != "0";
    if (!platform->openSurface(config)) {
        return nullptr;
    }
    // Registered only after the surface has opened, so a failed platform, destroyed on return, is
    // never left as the current one.
    engine::setCurrentPlatform(platform.get());
    engine::FileUtils::getInstance()->setAssetsRoot(CARD_RECALL_ASSETS_DIR);
    return platform;
}

OffscreenEngine openOffscreenEngine(int pixelWidth, int pixelHeight, float contentScale) {
    OffscreenEngine opened;
    opened.platform = openOffscreenPlatform(pixelWidth, pixelHeight, contentScale);
    if (opened.platform != nullptr) {
        opened.context = std::make_unique<engine::EngineContext>(opened.platform.get());
        engine::FileUtils::getInstance()->setAssetsRoot(CARD_RECALL_ASSETS_DIR);
    }
    return opened;
}
