// Sound through SDL_mixer on the dummy audio driver, which mixes like a real device: music
// states as the game sees them, and effects that decode on their first play.

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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

}  // namespace
