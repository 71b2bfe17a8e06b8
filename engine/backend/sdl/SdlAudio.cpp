#include "engine/backend/sdl/SdlAudio.h"
#include "engine/core/Log.h"

#include "engine/backend/sdl/SdlSound.h"

#include <SDL.h>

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

}  // namespace

SdlAudio::~SdlAudio() {
    if (mOpener.joinable()) {
        mOpener.join();
    }
    // The device is shared, and closes with its last holder; the music this one started ends
    // with it.
    if (mSound != nullptr && mStartedMusic) {
        mSound->stopMusic();
    }
}

bool SdlAudio::ensureDevice() {
    if (mDevice == Device::Closed) {
        mSound = openSoundDevice();
        mDevice = mSound != nullptr ? Device::Open : Device::Failed;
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
            mFromThread = openSoundDevice();
            mOpened.store(mFromThread != nullptr ? 1 : -1);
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
        mFromThread = openSoundDevice();
        mOpened.store(mFromThread != nullptr ? 1 : -1);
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
    mSound = std::move(mFromThread);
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
    if (const DecodedSound* decoded = effect->decodedFor(*mSound)) {
        // With every channel busy the effect is dropped, as a phone would.
        mSound->play(*decoded);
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
    return startMusicNow(path, loop);
}

bool SdlAudio::startMusicNow(const std::string& path, bool loop) {
    mStartedMusic = mSound->startMusic(path, loop);
    return mStartedMusic;
}

void SdlAudio::pauseMusic() {
    if (mDevice != Device::Open) {
        mWanted.paused = mWanted.playing;
        return;
    }
    mSound->pauseMusic();
}

void SdlAudio::resumeMusic() {
    if (mDevice != Device::Open) {
        mWanted.paused = false;
        return;
    }
    mSound->resumeMusic();
}

void SdlAudio::stopMusic() {
    if (mDevice != Device::Open) {
        mWanted = WantedMusic{};
        return;
    }
    mSound->stopMusic();
    mStartedMusic = false;
}

bool SdlAudio::isMusicPlaying() const {
    if (mDevice == Device::WaitingForFrame || mDevice == Device::Opening) {
        return mWanted.playing && !mWanted.paused;  // as asked: it starts so once the device is there
    }
    return mDevice == Device::Open && mSound->musicStarted() && !mSound->musicPaused();
}

}  // namespace engine::backend
