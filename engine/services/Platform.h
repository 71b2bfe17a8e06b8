#pragma once
// Where engine services find the platform backend. The host (or a test) creates the backend,
// keeps ownership, and registers it here before anything draws, sounds or stores.

namespace engine {
namespace backend {
class Platform;
}

// May be null: then nothing is drawn or played, and stores live only in memory.
backend::Platform* currentPlatform();
void setCurrentPlatform(backend::Platform* platform);

}  // namespace engine
