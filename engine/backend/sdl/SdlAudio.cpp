#include "engine/backend/sdl/SdlAudio.h"
#include "engine/core/Log.h"

#include "engine/backend/sdl/SdlSound.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace engine::backend {
namespace {

// A page has one thread: there the device opens when first wanted, as a browser lets it.
#if defined(__EMSCRIPTEN__)
constexpr bool kOpensOnAThread = false;
#else
constexpr bool kOpensOnAThread = true;
#endif

// At most this many effects wait for the device; a burst of taps beyond it is not worth keeping.
constexpr std::size_t kMostWantedEffects = 8;

// Starts SDL's audio and opens the device through the mixer; false, said once, when there is none.
bool openDevice(const SdlMixer* mixer) {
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
    return true;
}

}  // namespace

SdlAudio::~SdlAudio() {
    if (mOpener.joinable()) {
        mOpener.join();
        if (mOpened.load() == 1) {
            mMixer = sdlMixer();
            mDevice = Device::Open;
        }
    }
    if (mDevice != Device::Open) {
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
    if (mDevice == Device::Closed) {
        const SdlMixer* mixer = sdlMixer();
        mDevice = openDevice(mixer) ? Device::Open : Device::Failed;
        mMixer = mDevice == Device::Open ? mixer : nullptr;
    }
    return mDevice == Device::Open;
}

void SdlAudio::surfaceOpened(std::uint32_t wakeEventType) {
    mDeferred = kOpensOnAThread;
    mWakeEventType = wakeEventType;
}

void SdlAudio::frameShown() {
    if (mFrameShown) {
        return;
    }
    mFrameShown = true;
    if (mDevice == Device::WaitingForFrame) {
        startOpening();
    }
}

bool SdlAudio::wantDevice() {
    if (mDevice == Device::Opening && mOpened.load() != 0) {
        finishOpening();
    }
    if (mDevice == Device::Closed) {
        if (!mDeferred) {
            return ensureDevice();
        }
        mDevice = Device::WaitingForFrame;
        if (mFrameShown) {
            startOpening();
        }
    }
    return mDevice == Device::Open;
}

void SdlAudio::startOpening() {
    mDevice = Device::Opening;
    try {
        mOpener = std::thread([this] {
            const bool open = openDevice(sdlMixer());
            mOpened.store(open ? 1 : -1);
            // Wakes a main loop that sleeps until the next event; it then calls finishOpening.
            SDL_Event done{};
            done.type = mWakeEventType;
            if (mWakeEventType != 0) {
                SDL_PushEvent(&done);
            }
            // SDL keeps an error message per thread, freed only for threads of its own.
            SDL_TLSCleanup();
        });
    } catch (const std::system_error&) {
        // No thread to be had: open it here, late rather than never.
        mOpened.store(openDevice(sdlMixer()) ? 1 : -1);
        finishOpening();
    }
}

void SdlAudio::finishOpening() {
    if (mDevice != Device::Opening || mOpened.load() == 0) {
        return;
    }
    if (mOpener.joinable()) {
        mOpener.join();
    }
    const bool open = mOpened.load() == 1;
    mDevice = open ? Device::Open : Device::Failed;
    mMixer = open ? sdlMixer() : nullptr;
    std::vector<WantedEffect> effects;
    effects.swap(mWantedEffects);
    const WantedMusic music = mWanted;
    mWanted = WantedMusic{};
    if (!open) {
        return;
    }
    if (music.playing) {
        startMusicNow(music.path, music.loop);
        if (music.paused) {
            pauseMusic();
        }
    }
    const std::uint64_t now = SDL_GetTicks64();
    for (const WantedEffect& effect : effects) {
        if (!effect.alive.expired() && now - effect.askedAtMs <= kFreshEffectMs) {
            playSound(*effect.sound);
        }
    }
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
    if (effect == nullptr) {
        return;
    }
    if (!wantDevice()) {
        if (mDevice == Device::WaitingForFrame || mDevice == Device::Opening) {
            if (mWantedEffects.size() >= kMostWantedEffects) {
                mWantedEffects.erase(mWantedEffects.begin());
            }
            mWantedEffects.push_back({effect, effect->aliveToken(), SDL_GetTicks64()});
        }
        return;
    }
    if (Mix_Chunk* chunk = effect->decodedChunk()) {
        // With every channel busy the effect is dropped, as a phone would.
        mMixer->playChannelTimed(-1, chunk, 0, -1);
    }
}

bool SdlAudio::playMusic(const std::string& path, bool loop) {
    if (!wantDevice()) {
        if (mDevice != Device::WaitingForFrame && mDevice != Device::Opening) {
            return false;
        }
        // Whether it decodes is found out when the device is there; a file that is not there
        // is known now, and stops what was asked before it, as on an open device.
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) {
            engine::logf("cannot play music %s: no such file", path.c_str());
            mWanted = WantedMusic{};
            return false;
        }
        mWanted = WantedMusic{path, loop, true, false};
        return true;
    }
    startMusicNow(path, loop);
    return mMusic != nullptr;
}

void SdlAudio::startMusicNow(const std::string& path, bool loop) {
    mMixer->haltMusic();
    mMusic.reset(mMixer->loadMusic(path.c_str()));
    if (mMusic == nullptr) {
        engine::logf("cannot play music %s: %s", path.c_str(), SDL_GetError());
        return;
    }
    if (mMixer->playMusic(mMusic.get(), loop ? -1 : 1) != 0) {
        engine::logf("cannot play music %s: %s", path.c_str(), SDL_GetError());
        mMusic.reset();
    }
}

void SdlAudio::pauseMusic() {
    if (mDevice != Device::Open) {
        mWanted.paused = mWanted.playing;
        return;
    }
    // Mix_PauseMusic with nothing playing would leave the mixer "paused" until the next play.
    if (isMusicPlaying()) {
        mMixer->pauseMusic();
    }
}

void SdlAudio::resumeMusic() {
    if (mDevice != Device::Open) {
        mWanted.paused = false;
        return;
    }
    if (mMixer->playingMusic() && mMixer->pausedMusic()) {
        mMixer->resumeMusic();
    }
}

void SdlAudio::stopMusic() {
    if (mDevice != Device::Open) {
        mWanted = WantedMusic{};
        return;
    }
    mMixer->haltMusic();
    mMusic.reset();
}

bool SdlAudio::isMusicPlaying() const {
    if (mDevice == Device::WaitingForFrame || mDevice == Device::Opening) {
        return mWanted.playing && !mWanted.paused;  // as asked: it starts so once the device is there
    }
    // Mix_PlayingMusic stays true while paused.
    return mDevice == Device::Open && mMixer->playingMusic() != 0 && mMixer->pausedMusic() == 0;
}

}  // namespace engine::backend
