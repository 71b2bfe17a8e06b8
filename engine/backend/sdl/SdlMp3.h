#pragma once
// MP3 files decoded with libmpg123 into the mixer's format, stereo signed 16-bit at the device's
// rate, mpg123 itself turning mono into stereo (and another rate into the device's: the game's
// files are all at the device's rate, so that costs them nothing). The library is opened when
// the first sound is decoded, not linked: with PulseAudio it is in the process already (through
// libsndfile), and a player with the sound off never needs it.
//
// Whatever the bytes are, the outcome is a clip, a stream, or a reason for the one log line that
// the caller writes; never a crash, and no more work than the input's size allows.

#include "engine/backend/sdl/SdlAudioMixer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace engine::backend {

// True once libmpg123 is open (the first call opens it, from any thread); false, said once, when
// it cannot be opened.
bool mp3DecoderAvailable();

// The whole of an MP3 held in memory, decoded into `into` at `rate` frames a second; false, with
// `why`, when it does not decode or would be longer than `mostFrames`.
bool decodeMp3(std::span<const std::uint8_t> bytes, long rate, std::size_t mostFrames, PcmClip& into, std::string& why);

// The MP3 file as a stream the mixer reads as it plays, from its first frame; null, with `why`,
// when it cannot be opened or does not start with an MP3 frame.
std::unique_ptr<MusicStream> openMp3Music(const std::string& path, long rate, std::string& why);

}  // namespace engine::backend
