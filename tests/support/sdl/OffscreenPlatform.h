#pragma once
// What tests and benchmarks that need a real platform start from: the SDL platform on an
// offscreen surface with the dummy drivers, registered as the current platform, with the
// shipped assets as the root.

#include <memory>

#include "engine/backend/Backend.h"
#include "engine/scene/EngineContext.h"

// Null when no offscreen surface can be had.
std::unique_ptr<engine::backend::Platform> openOffscreenPlatform(int pixelWidth = 480, int pixelHeight = 800,
                                                                 float contentScale = 1.0f);

// The offscreen platform and the engine's services for it (an engine context), which go,
// textures first, before the platform does. Its platform is null when none can be had.
struct OffscreenEngine {
    std::unique_ptr<engine::backend::Platform> platform;
    std::unique_ptr<engine::EngineContext> context;
};
OffscreenEngine openOffscreenEngine(int pixelWidth = 480, int pixelHeight = 800, float contentScale = 1.0f);
