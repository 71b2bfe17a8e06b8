#pragma once
// The sound side of the backend: the audio device (SdlSoundDevice.h), opened on the first use of
// sound, the effects and the one music stream. Without a device every call is silent, never an
// error, so a machine with no sound card plays the game mute.
//
// Opening the device costs several milliseconds (the sound server, the device, the decoder),
// so once a surface is open it never delays a frame: asked for before the first frame is shown,
// it opens right after that frame, on a thread of its own. Until it is open the music is what
// was asked of it (playing, paused, stopped) and starts when the device is there; effects asked
// for meanwhile play then if they are still fresh, or not at all: never late by more than a
// moment, and never a stall. With no surface (tests, tools) the device opens on the spot.

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlSoundDevice.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace engine::backend {

class SdlSound;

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

    // Opens the device now, the first time; true while it is open.
    bool ensureDevice();

    // The platform's side: a surface is open, so the device waits for the first frame and
    // then opens on a thread; a frame was shown; an event of `wakeEventType` came (the thread
    // pushes one when it is done, so that an idle main loop wakes up to start the music).
    void surfaceOpened(std::uint32_t wakeEventType);
    void frameShown();
    // Takes over a device the thread has opened, and plays what was asked of it meanwhile.
    void finishOpening();

    // An effect asked for before the device was open plays once it is, if it was asked for at
    // most this long before (the device then opened in a usual time), or never.
    static constexpr std::uint64_t kFreshEffectMs = 250;

private:
    enum class Device { Closed, WaitingForFrame, Opening, Open, Failed };
    // The device for a play: true when open now; otherwise asks for it as the state allows.
    bool wantDevice();
    void startOpening();
    bool startMusicNow(const std::string& path, bool loop);

    Device mDevice = Device::Closed;
    bool mDeferred = false;  // a surface is open: never open on the spot
    bool mFrameShown = false;
    std::uint32_t mWakeEventType = 0;
    std::thread mOpener;
    std::atomic<int> mOpened{0};               // set by the thread: 1 open, -1 failed
    std::shared_ptr<SoundDevice> mFromThread;  // what the thread opened, read once it has ended
    std::shared_ptr<SoundDevice> mSound;       // set while open
    bool mStartedMusic = false;

    // What was asked of the music before the device was open.
    struct WantedMusic {
        std::string path;
        bool loop = false;
        bool playing = false;  // asked to play, and not stopped since
        bool paused = false;
    } mWanted;
    struct WantedEffect {
        SdlSound* sound = nullptr;  // not retained: played only while `alive` says it still is
        std::weak_ptr<const bool> alive;
        std::uint64_t askedAtMs = 0;
    };
    std::vector<WantedEffect> mWantedEffects;
};

}  // namespace engine::backend
