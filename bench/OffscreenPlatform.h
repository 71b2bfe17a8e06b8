#pragma once
// What every benchmark starts from: the SDL platform on an offscreen 480 x 800 surface with the
// dummy drivers, registered as the current platform, and the shipped assets as the root.

#include <cstdlib>
#include <memory>

#include "engine/FileUtils.h"
#include "engine/Platform.h"
#include "engine/backend/Backend.h"

// Null when no offscreen surface can be had.
inline std::unique_ptr<engine::backend::Platform> openOffscreenPlatform() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::unique_ptr<engine::backend::Platform> platform = engine::backend::createSdlPlatform();
    engine::backend::SurfaceConfig config;
    config.offscreen = true;
    if (!platform->openSurface(config)) {
        return nullptr;
    }
    engine::setCurrentPlatform(platform.get());
    engine::FileUtils::getInstance()->setAssetsRoot(CARD_RECALL_ASSETS_DIR);
    return platform;
}
