#pragma once
// Sound effects by file name and one background music track, played through the current
// platform. Effects are recorded when preloaded and decoded by the platform on their first
// play, so preloading every sound at start-up (the music file included) costs almost nothing.
// Files are named relative to the assets root. Anything that cannot be found or played stays
// silent, and with no platform every operation does nothing.

#include <map>
#include <memory>
#include <string>

namespace engine {
namespace backend {
class Platform;
class Sound;
}  // namespace backend

class AudioEngine {
public:
    static AudioEngine* getInstance();

    void preloadEffect(const char* file);
    // Once, not looped; loads the effect first when it was not preloaded.
    void playEffect(const char* file);
    // Forgets a preloaded effect.
    void unloadEffect(const char* file);

    // Replaces whatever music was playing.
    void playBackgroundMusic(const char* file, bool loop);
    // False while paused, and when nothing plays.
    bool isBackgroundMusicPlaying() const;
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void stopBackgroundMusic();

private:
    // Built by the first call or by the engine context, dropped only by the context.
    friend class EngineContext;
    static AudioEngine* sInstance;
    AudioEngine() = default;
    // The current platform, after dropping effects that belong to an earlier one.
    backend::Platform* platform();
    backend::Sound* effect(backend::Platform& platform, const char* file);

    backend::Platform* mEffectsPlatform = nullptr;
    std::map<std::string, std::unique_ptr<backend::Sound>> mEffects;
};

}  // namespace engine
