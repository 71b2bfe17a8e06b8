#pragma once
// The one way in to the SDL2 backend for a host or a test: it hands out the platform and keeps
// every SDL header to itself.

#include <memory>

#include "engine/backend/Backend.h"

namespace engine::backend {

// Initialises SDL's video, audio and events on first use.
std::unique_ptr<Platform> createSdlPlatform();

}  // namespace engine::backend
