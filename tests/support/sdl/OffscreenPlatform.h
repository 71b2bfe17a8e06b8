#pragma once
// What tests and benchmarks that need a real platform start from: the SDL platform on an
// offscreen surface with the dummy drivers, registered as the current platform, with the
// shipped assets as the root.

#include <memory>

#include "engine/backend/Backend.h"

// Null when no offscreen surface can be had.
std::unique_ptr<engine::backend::Platform> openOffscreenPlatform(int pixelWidth = 480, int pixelHeight = 800,
                                                                 float contentScale = 1.0f);
