// The browser build's device: SDL_mixer, linked into the page, where its libraries cost no
// start-up of a process and its MP3 decoder is built in. Same behaviour as the desktop's mixer:
// eight channels, an effect dropped when all are busy, one music track.

#include "engine/backend/sdl/SdlSoundDevice.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <mutex>

namespace engine::backend {
namespace {

class MixerChunk final : public DecodedSound {
public:
    explicit MixerChunk(Mix_Chunk* chunk) : mChunk(chunk) {}
    // Mix_FreeChunk halts the channels that play it, and is safe with the device closed.
    ~MixerChunk() override { Mix_FreeChunk(mChunk); }
    Mix_Chunk* chunk() const { return mChunk; }

private:
    Mix_Chunk* mChunk;  // owned
};

class SdlMixerDevice final : public SoundDevice {
public:
    SdlMixerDevice() = default;
    SdlMixerDevice(const SdlMixerDevice&) = delete;
    SdlMixerDevice& operator=(const SdlMixerDevice&) = delete;
    ~SdlMixerDevice() override {
        if (!mOpen) {
            return;
        }
        stopMusic();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            engine::logf("no audio, playing without sound: %s", SDL_GetError());
            return false;
        }
        // A decoder that is missing only makes its files undecodable.
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            engine::logf("no audio device, playing without sound: %s", SDL_GetError());
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        mOpen = true;
        return true;
    }

    std::unique_ptr<DecodedSound> decode(const std::string& path) override {
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
        if (chunk == nullptr) {
            engine::logf("cannot decode sound %s: %s", path.c_str(), SDL_GetError());
            return nullptr;
        }
        return std::make_unique<MixerChunk>(chunk);
    }
    void play(const DecodedSound& sound) override {
        Mix_PlayChannelTimed(-1, static_cast<const MixerChunk&>(sound).chunk(), 0, -1);
    }

    bool startMusic(const std::string& path, bool loop) override {
        stopMusic();
        mMusic = Mix_LoadMUS(path.c_str());
        if (mMusic == nullptr || Mix_PlayMusic(mMusic, loop ? -1 : 1) != 0) {
            engine::logf("cannot play music %s: %s", path.c_str(), SDL_GetError());
            stopMusic();
            return false;
        }
        return true;
    }
    void stopMusic() override {
        Mix_HaltMusic();
        if (mMusic != nullptr) {
            Mix_FreeMusic(mMusic);
            mMusic = nullptr;
        }
    }
    // Mix_PauseMusic with nothing playing would leave the mixer "paused" until the next play.
    void pauseMusic() override {
        if (Mix_PlayingMusic() != 0) {
            Mix_PauseMusic();
        }
    }
    void resumeMusic() override {
        if (Mix_PlayingMusic() != 0 && Mix_PausedMusic() != 0) {
            Mix_ResumeMusic();
        }
    }
    bool musicStarted() const override { return Mix_PlayingMusic() != 0; }
    bool musicPaused() const override { return Mix_PausedMusic() != 0; }
    int playingEffects() const override { return Mix_Playing(-1); }

private:
    bool mOpen = false;
    Mix_Music* mMusic = nullptr;  // owned
};

std::mutex gOpenLock;
// Never destroyed: a sound that the game frees after the last static destructor has run still
// asks it whether a device plays it.
std::weak_ptr<SdlMixerDevice>& gOpen = *new std::weak_ptr<SdlMixerDevice>();

}  // namespace

std::shared_ptr<SoundDevice> openSoundDevice() {
    const std::scoped_lock lock(gOpenLock);
    if (std::shared_ptr<SdlMixerDevice> open = gOpen.lock()) {
        return open;
    }
    auto device = std::make_shared<SdlMixerDevice>();
    if (!device->open()) {
        return nullptr;
    }
    gOpen = device;
    return device;
}

std::shared_ptr<SoundDevice> openedSoundDevice() {
    const std::scoped_lock lock(gOpenLock);
    return gOpen.lock();
}

}  // namespace engine::backend
