// Sound through the SDL backend on the dummy audio driver, which mixes like a real device: music
// states as the game sees them, and effects that decode on their first play.

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlTesting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using engine::backend::sdltesting::playingEffectCount;

void writeLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

// A mono 16-bit PCM tone, long enough to be still sounding when the test looks.
void writeTone(const fs::path& path, double seconds) {
    const std::uint32_t rate = 22050;
    const auto samples = static_cast<std::uint32_t>(seconds * rate);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    writeLittleEndian(out, 36 + samples * 2, 4);
    out.write("WAVEfmt ", 8);
    writeLittleEndian(out, 16, 4);
    writeLittleEndian(out, 1, 2);  // PCM
    writeLittleEndian(out, 1, 2);  // mono
    writeLittleEndian(out, rate, 4);
    writeLittleEndian(out, rate * 2, 4);
    writeLittleEndian(out, 2, 2);
    writeLittleEndian(out, 16, 2);
    out.write("data", 4);
    writeLittleEndian(out, samples * 2, 4);
    for (std::uint32_t i = 0; i < samples; ++i) {
        const double value = 8000.0 * std::sin(2.0 * 3.14159265 * 440.0 * i / rate);
        writeLittleEndian(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(value)) & 0xffff, 2);
    }
}

int countLines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

class SdlAudioTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "sdl-audio-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        tone = (folder / "tone.wav").string();
        writeTone(tone, 3.0);
        garbage = (folder / "broken.mp3").string();
        std::ofstream(garbage) << "ID3 this is not an mpeg stream, only some words in a file";
    }
    void TearDown() override {
        platform.reset();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    std::unique_ptr<engine::backend::Platform> platform = engine::backend::createSdlPlatform();
    fs::path folder;
    std::string tone;
    std::string garbage;
};

TEST_F(SdlAudioTest, MusicIsPlayingOnlyWhenNotPaused) {
    EXPECT_FALSE(platform->isMusicPlaying());
    ASSERT_TRUE(platform->playMusic(tone, true));
    EXPECT_TRUE(platform->isMusicPlaying());
    platform->pauseMusic();
    EXPECT_FALSE(platform->isMusicPlaying()) << "paused music must not count as playing";
    platform->pauseMusic();
    platform->resumeMusic();
    EXPECT_TRUE(platform->isMusicPlaying());
    platform->resumeMusic();
    EXPECT_TRUE(platform->isMusicPlaying());
    platform->stopMusic();
    EXPECT_FALSE(platform->isMusicPlaying());
    platform->resumeMusic();
    EXPECT_FALSE(platform->isMusicPlaying()) << "resume brings back paused music, not stopped music";
}

TEST_F(SdlAudioTest, PauseWithNothingPlayingLeavesTheNextPlayAudible) {
    platform->pauseMusic();
    platform->resumeMusic();
    platform->pauseMusic();
    ASSERT_TRUE(platform->playMusic(tone, true));
    EXPECT_TRUE(platform->isMusicPlaying());
    platform->pauseMusic();
    ASSERT_TRUE(platform->playMusic(tone, false)) << "a new track replaces a paused one";
    EXPECT_TRUE(platform->isMusicPlaying());
}

TEST_F(SdlAudioTest, MusicThatCannotBeOpenedPlaysNothing) {
    ASSERT_TRUE(platform->playMusic(tone, true));
    for (const std::string& path : {(folder / "missing.mp3").string(), garbage}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(platform->playMusic(path, true)) << path;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(countLines(said), 1) << said;
        EXPECT_FALSE(platform->isMusicPlaying()) << "the track before it is stopped, nothing else plays";
    }
}

TEST_F(SdlAudioTest, EffectsDecodeOnFirstPlayAndBadOnesStaySilent) {
    EXPECT_EQ(platform->loadSound((folder / "missing.wav").string()), nullptr);
    EXPECT_EQ(platform->loadSound(folder.string()), nullptr) << "a folder is not a sound";

    auto good = platform->loadSound(tone);
    ASSERT_NE(good, nullptr);
    platform->playSound(*good);
    EXPECT_EQ(playingEffectCount(), 1);

    auto bad = platform->loadSound(garbage);
    ASSERT_NE(bad, nullptr) << "the file exists; whether it decodes is found out on play";
    testing::internal::CaptureStderr();
    platform->playSound(*bad);
    platform->playSound(*bad);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(playingEffectCount(), 1);
    EXPECT_EQ(countLines(said), 1) << "a failed decode is tried and said once: " << said;

    // Loading only records the file: one removed before its first play is silent.
    const fs::path later = folder / "later.wav";
    fs::copy_file(tone, later);
    auto lazy = platform->loadSound(later.string());
    ASSERT_NE(lazy, nullptr);
    fs::remove(later);
    testing::internal::CaptureStderr();
    platform->playSound(*lazy);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(playingEffectCount(), 1);

    good.reset();
    EXPECT_EQ(playingEffectCount(), 0) << "a freed effect stops sounding";
}

TEST_F(SdlAudioTest, SoundsOutlivingThePlatformAreHarmless) {
    auto effect = platform->loadSound(tone);
    ASSERT_NE(effect, nullptr);
    platform->playSound(*effect);
    ASSERT_TRUE(platform->playMusic(tone, true));
    platform.reset();
    effect.reset();
}

TEST_F(SdlAudioTest, DecodeCheckTellsGoodFilesFromBadOnes) {
    EXPECT_TRUE(engine::backend::sdltesting::soundDecodes(tone));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(engine::backend::sdltesting::soundDecodes(garbage));
    EXPECT_FALSE(engine::backend::sdltesting::soundDecodes((folder / "missing.mp3").string()));
    testing::internal::GetCapturedStderr();
}

// With a surface open the device waits for the first frame, then opens on a thread of its own;
// what the game asked of the sound meanwhile is done once it is there.
class SdlAudioAfterFirstFrameTest : public SdlAudioTest {
protected:
    void SetUp() override {
        SdlAudioTest::SetUp();
        engine::backend::SurfaceConfig config;
        config.pixelWidth = 32;
        config.pixelHeight = 32;
        config.offscreen = true;
        ASSERT_TRUE(platform->openSurface(config));
    }
    void showFrame() {
        platform->beginFrame(engine::backend::Tint{});
        platform->endFrame();
    }
    // The device opens in a moment on its thread; the main loop learns of it from an event.
    bool deviceOpened() {
        for (int i = 0; i < 2000 && !engine::backend::sdltesting::audioDeviceOpen(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The device shows as open a moment before its opening thread says so and wakes the
        // main loop, whose events hand the device over: they are taken for a while longer, so
        // that a slow machine (or ThreadSanitizer) does not look before the hand-over.
        engine::backend::Event event;
        for (int i = 0; i < 40; ++i) {
            while (platform->pollEvent(event)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return engine::backend::sdltesting::audioDeviceOpen();
    }
};

TEST_F(SdlAudioAfterFirstFrameTest, NothingOpensBeforeTheFirstFrameAndTheMusicStartsAfterIt) {
    auto click = platform->loadSound(tone);
    ASSERT_NE(click, nullptr);
    ASSERT_TRUE(platform->playMusic(tone, true));
    platform->playSound(*click);
    EXPECT_TRUE(platform->isMusicPlaying()) << "the music is as asked while the device is on its way";
    EXPECT_FALSE(engine::backend::sdltesting::audioDeviceOpen()) << "the first frame must not wait for sound";

    showFrame();
    ASSERT_TRUE(deviceOpened());
    EXPECT_TRUE(engine::backend::sdltesting::mixerPlaysMusic());
    EXPECT_TRUE(platform->isMusicPlaying());
    EXPECT_EQ(playingEffectCount(), 1) << "the click asked for before the device opened plays once";
    showFrame();
    EXPECT_EQ(playingEffectCount(), 1) << "and only once";
}

TEST_F(SdlAudioAfterFirstFrameTest, WhatWasAskedLastIsWhatTheOpenedDeviceDoes) {
    ASSERT_TRUE(platform->playMusic(tone, true));
    platform->pauseMusic();
    EXPECT_FALSE(platform->isMusicPlaying());
    auto gone = platform->loadSound(tone);
    ASSERT_NE(gone, nullptr);
    platform->playSound(*gone);
    gone.reset();  // unloaded before the device came: nothing to play, nothing to touch
    testing::internal::CaptureStderr();
    EXPECT_FALSE(platform->playMusic((folder / "missing.mp3").string(), true));
    EXPECT_EQ(countLines(testing::internal::GetCapturedStderr()), 1);
    EXPECT_FALSE(platform->isMusicPlaying()) << "a missing track stops what was asked before it";
    ASSERT_TRUE(platform->playMusic(tone, false));
    platform->pauseMusic();

    showFrame();
    ASSERT_TRUE(deviceOpened());
    EXPECT_EQ(playingEffectCount(), 0);
    EXPECT_FALSE(platform->isMusicPlaying()) << "paused before the device opened, paused after";
    platform->resumeMusic();
    EXPECT_TRUE(platform->isMusicPlaying());
    EXPECT_TRUE(engine::backend::sdltesting::mixerPlaysMusic());
}

TEST_F(SdlAudioAfterFirstFrameTest, SoundFirstWantedLaterOpensWithoutStallingTheFrame) {
    showFrame();
    EXPECT_FALSE(engine::backend::sdltesting::audioDeviceOpen()) << "no sound wanted, no device";
    auto click = platform->loadSound(tone);
    ASSERT_NE(click, nullptr);
    platform->playSound(*click);
    ASSERT_TRUE(deviceOpened());
    EXPECT_EQ(playingEffectCount(), 1);
    platform->stopMusic();
    platform.reset();  // and a device opened on the thread closes as any other
}

}  // namespace
