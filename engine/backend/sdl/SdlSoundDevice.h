#pragma once
// The audio device as SdlAudio uses it: effects decoded once, one music track, and what the
// tests ask of them. One device serves the process, shared by whoever has it open, like the
// sound card it stands for. The desktop game mixes on SDL's device itself (SdlSoundDevice.cpp,
// SdlAudioMixer.h); a browser build plays through SDL_mixer (SdlSoundDeviceWeb.cpp), which a
// page already has.

#include <memory>
#include <string>

namespace engine::backend {

// An effect decoded for the device. Freeing it silences it first; it may outlive the device.
class DecodedSound {
public:
    virtual ~DecodedSound() = default;
};

class SoundDevice {
public:
    virtual ~SoundDevice() = default;

    // The file decoded for play(); null, said once in the log, when it does not decode.
    virtual std::unique_ptr<DecodedSound> decode(const std::string& path) = 0;
    // Plays the effect once from its start; with every channel busy it is dropped.
    virtual void play(const DecodedSound& sound) = 0;

    // Plays the track in place of the one before it (which stops, even when this fails); false,
    // said once in the log, when it cannot be played.
    virtual bool startMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // Started and not stopped or at its end, paused or not.
    virtual bool musicStarted() const = 0;
    virtual bool musicPaused() const = 0;

    virtual int playingEffects() const = 0;
};

// The device, opened now (from any thread) when nobody has it open; null, said in the log, when
// there is no device: the game then plays mute. The device closes with its last holder.
std::shared_ptr<SoundDevice> openSoundDevice();
// The device if somebody has it open now, else null; opens nothing.
std::shared_ptr<SoundDevice> openedSoundDevice();

}  // namespace engine::backend
