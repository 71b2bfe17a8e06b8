#pragma once
// The engine's process-wide state for one run of a program on one platform: the director and
// its render view, the texture and sprite frame caches, the files, the store, the audio engine,
// the host bridge's methods and the current platform. The singletons keep their getInstance()
// (the engine and the game call them as before); while a context lives, what they return is
// the context's, built here in one order and dropped here in the reverse one, so that a second
// context in the same process starts from nothing the first one left.
//
// Up: the platform is made current, then every service is built (an instance a caller already
// made before the context, such as the files with their assets root, is kept and becomes the
// context's). Down: the director lets go of its scenes, the autorelease pool is drained, the
// frames and the textures go while the platform that made them is still there, the effects and
// the store (flushed) follow, then the files, the view and the director, the host's methods,
// and last the platform is no longer current. One context at a time.
//
// Outside a context the singletons are built on first use and live until the process ends, as
// unit tests of one service use them.

namespace engine {
namespace backend {
class Platform;
}

class EngineContext {
public:
    // platform: not owned, may be null (then nothing is drawn or played and the store lives in
    // memory only); it must outlive the context.
    explicit EngineContext(backend::Platform* platform);
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    // The context alive now, or null.
    static EngineContext* current();
};

}  // namespace engine
