/*
 * Adds the playing clips and one music stream into 32-bit totals and clamps them to 16-bit stereo.
 * mix() cuts a request into blocks; for each, mixBlock() zeroes mSum, lets addMusic() add the
 * stream, adds the busy channels and writes the result out. The control calls change the same
 * channels and music fields under mLock, so a change takes effect between two buffers. mixBlock()
 * and addMusic() take no lock and rely on mix() holding it.
 */
#include "engine/backend/sdl/SdlAudioMixer.h"

#include <algorithm>
#include <limits>

namespace engine::backend {

AudioMixer::AudioMixer() : mSum(kBlockFrames * 2), mMusicSamples(kBlockFrames * 2) {}

bool AudioMixer::play(const PcmClip& clip) {
    if (clip.frames() == 0) {
        return true;  // nothing to hear, and no channel to take
    }
    const std::scoped_lock lock(mLock);
    for (Channel& channel : mChannels) {
        if (channel.clip == nullptr) {
            channel = Channel{&clip, 0};
            return true;
        }
    }
    return false;
}

void AudioMixer::stopClip(const PcmClip& clip) {
    const std::scoped_lock lock(mLock);
    for (Channel& channel : mChannels) {
        if (channel.clip == &clip) {
            channel = Channel{};
        }
    }
}

int AudioMixer::playingClips() const {
    const std::scoped_lock lock(mLock);
    return static_cast<int>(
        std::count_if(mChannels.begin(), mChannels.end(), [](const Channel& c) { return c.clip != nullptr; }));
}

std::unique_ptr<MusicStream> AudioMixer::startMusic(std::unique_ptr<MusicStream> stream, bool loop) {
    const std::scoped_lock lock(mLock);
    // After the swap `stream` holds the old music, so the return hands it out and its destructor
    // runs in the caller, outside the lock.
    std::swap(mMusic, stream);
    mMusicPlaying = mMusic != nullptr;
    mMusicPaused = false;
    mLoop = loop;
    return stream;
}

std::unique_ptr<MusicStream> AudioMixer::stopMusic() { return startMusic(nullptr, false); }

void AudioMixer::pauseMusic() {
    const std::scoped_lock lock(mLock);
    mMusicPaused = mMusicPlaying;
}

void AudioMixer::resumeMusic() {
    const std::scoped_lock lock(mLock);
    mMusicPaused = false;
}

AudioMixer::MusicState AudioMixer::musicState() const {
    const std::scoped_lock lock(mLock);
    return {mMusicPlaying, mMusicPaused};
}

void AudioMixer::mix(std::int16_t* out, std::size_t frames) {
    const std::scoped_lock lock(mLock);
    while (frames > 0) {
        // 2500 frames go as 1024, 1024 and 452, so mSum and mMusicSamples, sized once in the
        // constructor, are never outgrown.
        const std::size_t block = std::min(frames, kBlockFrames);
        mixBlock(out, block);
        out += block * 2;
        frames -= block;
    }
}

void AudioMixer::mixBlock(std::int16_t* out, std::size_t frames) {
    const std::size_t samples = frames * 2;
    std::fill_n(mSum.begin(), samples, 0);
    if (mMusicPlaying && !mMusicPaused) {
        addMusic(frames);
    }
    for (Channel& channel : mChannels) {
        if (channel.clip == nullptr) {
            continue;
        }
        // A clip of 1500 frames gives 1024 to a first full block and 476 to the next.
        const std::size_t count = std::min(frames, channel.clip->frames() - channel.frame);
        const std::int16_t* from = channel.clip->samples.data() + channel.frame * 2;
        for (std::size_t i = 0; i < count * 2; ++i) {
            mSum[i] += from[i];
        }
        channel.frame += count;
        if (channel.frame == channel.clip->frames()) {
            channel = Channel{};  // its end frees the channel for the next effect
        }
    }
    constexpr std::int32_t kLow = std::numeric_limits<std::int16_t>::min();
    constexpr std::int32_t kHigh = std::numeric_limits<std::int16_t>::max();
    for (std::size_t i = 0; i < samples; ++i) {
        // Clamping waits for the whole sum: 30000 + 10000 - 15000 gives 25000, where clamping
        // after each addition would give 17767.
        out[i] = static_cast<std::int16_t>(std::clamp(mSum[i], kLow, kHigh));
    }
}

void AudioMixer::addMusic(std::size_t frames) {
    std::size_t done = 0;
    bool rewound = false;  // since the last frame read: a track that rewinds to nothing stops
    while (done < frames) {
        const std::size_t got = mMusic->read(mMusicSamples.data() + done * 2, frames - done);
        done += got;
        if (got > 0) {
            rewound = false;
            continue;
        }
        // The end, or a read that failed: a looped track goes on from its first frame in the same
        // buffer, so the seam is not heard.
        if (!mLoop || rewound || !mMusic->rewind()) {
            // The stream itself stays in mMusic until startMusic() or stopMusic() takes it out.
            // Frames read before the end are still added below.
            mMusicPlaying = false;
            break;
        }
        rewound = true;
    }
    for (std::size_t i = 0; i < done * 2; ++i) {
        mSum[i] += mMusicSamples[i];
    }
}

}  // namespace engine::backend
