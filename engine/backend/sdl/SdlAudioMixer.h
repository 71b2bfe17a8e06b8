#pragma once
// The desktop game's own mixer: eight effect channels and one music stream summed into the
// audio device's buffer, interleaved signed 16-bit stereo. It knows no device: SDL's audio
// thread calls mix() from the device's callback, and a test calls it with the buffer it wants to
// look at.
//
// The main thread and the audio thread share it under one lock, held by the main thread only to
// flip a channel or swap the music, and by mix() for one buffer. mix() never allocates and never
// frees: effects' samples belong to their sounds (a sound stops its channels before it is
// freed), and a music stream that is replaced or stopped is handed back to the caller to free.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace engine::backend {

// An effect decoded once: interleaved stereo frames at the device's rate.
struct PcmClip {
    std::vector<std::int16_t> samples;
    std::size_t frames() const { return samples.size() / 2; }
};

// Music decoded as it plays, a buffer at a time, on the audio thread.
class MusicStream {
public:
    virtual ~MusicStream() = default;
    // Up to `frames` stereo frames into `out`; fewer only at the end of the track or on an error
    // (none after either until rewind()).
    virtual std::size_t read(std::int16_t* out, std::size_t frames) = 0;
    // Back to the first frame; false when the track cannot be read again.
    virtual bool rewind() = 0;
};

class AudioMixer {
public:
    // As many effects as sound at once; one more is dropped, as a phone's player drops it.
    static constexpr std::size_t kChannels = 8;
    // mix() works through its buffer in blocks of this many frames.
    static constexpr std::size_t kBlockFrames = 1024;

    AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // --- the main thread ---
    // Starts the clip on a free channel from its first frame; false when every channel is busy.
    // The clip must outlive its playing, or be stopped with stopClip() first.
    bool play(const PcmClip& clip);
    // Silences every channel playing the clip, so that it can be freed.
    void stopClip(const PcmClip& clip);
    int playingClips() const;

    // Plays the stream from where it is, looped or once, in place of the music before it, which
    // is returned for the caller to free.
    std::unique_ptr<MusicStream> startMusic(std::unique_ptr<MusicStream> stream, bool loop);
    std::unique_ptr<MusicStream> stopMusic();
    // Pausing holds the stream where it is; resuming goes on from there.
    void pauseMusic();
    void resumeMusic();
    struct MusicState {
        bool playing = false;  // started and neither stopped nor at the end of an unlooped track
        bool paused = false;
    };
    MusicState musicState() const;

    // --- the audio thread ---
    // Fills `frames` stereo frames of `out` with the sum of what sounds, clamped to 16 bits.
    void mix(std::int16_t* out, std::size_t frames);

private:
    void mixBlock(std::int16_t* out, std::size_t frames);
    void addMusic(std::size_t frames);

    struct Channel {
        const PcmClip* clip = nullptr;  // not retained: owned by its sound, which stops it first
        std::size_t frame = 0;
    };

    mutable std::mutex mLock;
    std::array<Channel, kChannels> mChannels{};
    std::unique_ptr<MusicStream> mMusic;
    bool mMusicPlaying = false;
    bool mMusicPaused = false;
    bool mLoop = false;
    std::vector<std::int32_t> mSum;           // one block, summed before clamping
    std::vector<std::int16_t> mMusicSamples;  // one block of music as read
};

}  // namespace engine::backend
