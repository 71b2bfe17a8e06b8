/*
 * Keeps one unsynchronised, process-wide backend pointer, null until set, which callers share.
 */
#include "engine/services/Platform.h"

namespace engine {
namespace {
backend::Platform* gPlatform = nullptr;
}

backend::Platform* currentPlatform() { return gPlatform; }
void setCurrentPlatform(backend::Platform* platform) { gPlatform = platform; }

}  // namespace engine
