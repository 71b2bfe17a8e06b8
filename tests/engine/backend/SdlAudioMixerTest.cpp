// The game's own mixer fed as SDL's audio thread would feed it, with buffers the test reads: what
// sounds is the sum of what plays, clamped, and the channels and the music stream keep their
// places from one buffer to the next.

#include "engine/backend/sdl/SdlAudioMixer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using engine::backend::AudioMixer;
using engine::backend::MusicStream;
using engine::backend::PcmClip;

PcmClip constantClip(std::size_t frames, std::int16_t value) {
    PcmClip clip;
    clip.samples.assign(frames * 2, value);
    return clip;
}

std::vector<std::int16_t> mixFrames(AudioMixer& mixer, std::size_t frames) {
    std::vector<std::int16_t> out(frames * 2, 12345);  // what mix() must overwrite
    mixer.mix(out.data(), frames);
    return out;
}

// Frame i of the track is the sample value i on both sides, so a test can read where it is.
class RampMusic final : public MusicStream {
public:
    explicit RampMusic(std::size_t frames) : mFrames(frames) {}
    std::size_t read(std::int16_t* out, std::size_t frames) override {
        const std::size_t count = std::min(frames, mFrames - mAt);
        for (std::size_t i = 0; i < count; ++i) {
            out[2 * i] = out[2 * i + 1] = static_cast<std::int16_t>(mAt + i);
        }
        mAt += count;
        return count;
    }
    bool rewind() override {
        ++rewinds;
        mAt = 0;
        return true;
    }
    int rewinds = 0;

private:
    std::size_t mFrames;
    std::size_t mAt = 0;
};

TEST(AudioMixerTest, EffectsAreSummedAndClampedToSixteenBits) {
    AudioMixer mixer;
    const PcmClip loud = constantClip(4, 20000);
    const PcmClip short_ = constantClip(2, 20000);
    const PcmClip low = constantClip(1, -30000);
    const PcmClip lower = constantClip(1, -30000);
    ASSERT_TRUE(mixer.play(loud));
    ASSERT_TRUE(mixer.play(short_));
    const std::vector<std::int16_t> out = mixFrames(mixer, 6);
    const std::vector<std::int16_t> expected{32767, 32767, 32767, 32767, 20000, 20000, 20000, 20000, 0, 0, 0, 0};
    EXPECT_EQ(out, expected) << "two effects add up, clamped where they overflow, and silence follows them";

    ASSERT_TRUE(mixer.play(low));
    ASSERT_TRUE(mixer.play(lower));
    EXPECT_EQ(mixFrames(mixer, 1), (std::vector<std::int16_t>{-32768, -32768}));
}

TEST(AudioMixerTest, AnEffectsEndFreesItsChannelAndAllBusyDropsTheNext) {
    AudioMixer mixer;
    const PcmClip two = constantClip(2, 100);
    const PcmClip three = constantClip(3, 1);
    for (std::size_t i = 0; i + 1 < AudioMixer::kChannels; ++i) {
        ASSERT_TRUE(mixer.play(two));
    }
    ASSERT_TRUE(mixer.play(three));
    EXPECT_FALSE(mixer.play(two)) << "every channel is busy: the effect is dropped";
    EXPECT_EQ(mixer.playingClips(), static_cast<int>(AudioMixer::kChannels));

    mixFrames(mixer, 2);
    EXPECT_EQ(mixer.playingClips(), 1) << "effects that ended free their channels";
    EXPECT_TRUE(mixer.play(two));
    mixer.stopClip(three);
    EXPECT_EQ(mixer.playingClips(), 1);
    EXPECT_EQ(mixFrames(mixer, 1), (std::vector<std::int16_t>{100, 100})) << "a stopped clip is no longer heard";
}

TEST(AudioMixerTest, LoopedMusicGoesOnFromItsFirstFrameInTheSameBuffer) {
    AudioMixer mixer;
    auto owned = std::make_unique<RampMusic>(1500);
    RampMusic* music = owned.get();
    EXPECT_EQ(mixer.startMusic(std::move(owned), true), nullptr);
    // Longer than one block and than the track: the seams fall inside a buffer and between blocks.
    const std::vector<std::int16_t> out = mixFrames(mixer, 4000);
    for (std::size_t frame = 0; frame < 4000; ++frame) {
        ASSERT_EQ(out[2 * frame], static_cast<std::int16_t>(frame % 1500)) << "frame " << frame;
        ASSERT_EQ(out[2 * frame + 1], out[2 * frame]);
    }
    EXPECT_EQ(music->rewinds, 2);
    EXPECT_TRUE(mixer.musicState().playing);

    // Played once, it ends: silence after its last frame, and it no longer counts as playing.
    mixer.startMusic(std::make_unique<RampMusic>(3), false);
    EXPECT_EQ(mixFrames(mixer, 4), (std::vector<std::int16_t>{0, 0, 1, 1, 2, 2, 0, 0}));
    EXPECT_FALSE(mixer.musicState().playing);

    // A looped track with nothing in it stops rather than spinning in the audio thread.
    mixer.startMusic(std::make_unique<RampMusic>(0), true);
    EXPECT_EQ(mixFrames(mixer, 2), (std::vector<std::int16_t>{0, 0, 0, 0}));
    EXPECT_FALSE(mixer.musicState().playing);
}

TEST(AudioMixerTest, PausedMusicHoldsItsPlaceWhileEffectsGoOn) {
    AudioMixer mixer;
    mixer.startMusic(std::make_unique<RampMusic>(100), true);
    EXPECT_EQ(mixFrames(mixer, 3), (std::vector<std::int16_t>{0, 0, 1, 1, 2, 2}));
    mixer.pauseMusic();
    EXPECT_TRUE(mixer.musicState().paused);
    const PcmClip click = constantClip(2, 7);
    mixer.play(click);
    EXPECT_EQ(mixFrames(mixer, 3), (std::vector<std::int16_t>{7, 7, 7, 7, 0, 0})) << "paused: only the effect";
    mixer.resumeMusic();
    EXPECT_EQ(mixFrames(mixer, 2), (std::vector<std::int16_t>{3, 3, 4, 4})) << "resumed where it was paused";

    EXPECT_NE(mixer.stopMusic(), nullptr) << "the stopped stream goes back to the caller to free";
    mixer.pauseMusic();
    EXPECT_FALSE(mixer.musicState().paused) << "pausing nothing leaves nothing paused";
}

}  // namespace
