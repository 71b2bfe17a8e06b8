#pragma once
// The SDL_mixer side of the backend: the audio device, opened (the mixer library with it) on the
// first use of sound, the effects and the one music stream. Without a device every call is silent, never an error, so
// a machine with no sound card plays the game mute.

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlHandles.h"

#include <memory>
#include <string>

namespace engine::backend {

class SdlAudio {
public:
    SdlAudio() = default;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;
    ~SdlAudio();

    std::unique_ptr<Sound> loadSound(const std::string& path);
    void playSound(Sound& sound);
    bool playMusic(const std::string& path, bool loop);
    void pauseMusic();
    void resumeMusic();
    void stopMusic();
    bool isMusicPlaying() const;

    // Opens the device the first time; true while it is open.
    bool ensureDevice();

private:
    bool mTried = false;
    bool mOpen = false;
    const SdlMixer* mMixer = nullptr;  // set while open
    SdlMusicPtr mMusic;
};

}  // namespace engine::backend
