#include "engine/backend/sdl/SdlAudio.h"
#include "engine/core/Log.h"

#include "engine/backend/sdl/SdlSound.h"

#include <cstdio>
#include <filesystem>

namespace engine::backend {

SdlAudio::~SdlAudio() {
    if (!mOpen) {
        return;
    }
    if (mMusic != nullptr) {
        mMixer->haltMusic();
        mMusic.reset();
    }
    mMixer->closeAudio();
    // The mixer counts openings but not Mix_Init: unload the decoders only with the last user.
    if (mMixer->querySpec(nullptr, nullptr, nullptr) == 0) {
        mMixer->quit();
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::ensureDevice() {
    if (mTried) {
        return mOpen;
    }
    mTried = true;
    const SdlMixer* mixer = sdlMixer();
    if (mixer == nullptr) {
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::logf("no audio, playing without sound: %s", SDL_GetError());
        return false;
    }
    // Decoder libraries that are missing only make their files undecodable, so the result is
    // not fatal.
    mixer->init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (mixer->openAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        engine::logf("no audio device, playing without sound: %s", SDL_GetError());
        mixer->quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mMixer = mixer;
    mOpen = true;
    return true;
}

std::unique_ptr<Sound> SdlAudio::loadSound(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return nullptr;
    }
    return std::make_unique<SdlSound>(path);
}

void SdlAudio::playSound(Sound& sound) {
    auto* effect = dynamic_cast<SdlSound*>(&sound);
    if (effect == nullptr || !ensureDevice()) {
        return;
    }
    if (Mix_Chunk* chunk = effect->decodedChunk()) {
        // With every channel busy the effect is dropped, as a phone would.
        mMixer->playChannelTimed(-1, chunk, 0, -1);
    }
}

bool SdlAudio::playMusic(const std::string& path, bool loop) {
    if (!ensureDevice()) {
        return false;
    }
    mMixer->haltMusic();
    mMusic.reset(mMixer->loadMusic(path.c_str()));
    if (mMusic == nullptr) {
        engine::logf("cannot play music %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    if (mMixer->playMusic(mMusic.get(), loop ? -1 : 1) != 0) {
        engine::logf("cannot play music %s: %s", path.c_str(), SDL_GetError());
        mMusic.reset();
        return false;
    }
    return true;
}

void SdlAudio::pauseMusic() {
    // Mix_PauseMusic with nothing playing would leave the mixer "paused" until the next play.
    if (isMusicPlaying()) {
        mMixer->pauseMusic();
    }
}

void SdlAudio::resumeMusic() {
    if (mOpen && mMixer->playingMusic() && mMixer->pausedMusic()) {
        mMixer->resumeMusic();
    }
}

void SdlAudio::stopMusic() {
    if (!mOpen) {
        return;
    }
    mMixer->haltMusic();
    mMusic.reset();
}

bool SdlAudio::isMusicPlaying() const {
    // Mix_PlayingMusic stays true while paused.
    return mOpen && mMixer->playingMusic() != 0 && mMixer->pausedMusic() == 0;
}

}  // namespace engine::backend
