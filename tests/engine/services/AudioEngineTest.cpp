// Effects and music through the platform, with a recording fake in place of a sound device.

#include "engine/services/AudioEngine.h"

#include "engine/services/FileUtils.h"
#include "engine/services/Platform.h"
#include "support/engine/FakePlatform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::AudioEngine;

namespace {

// Each test gets a fresh fake platform, while the engine is a singleton that lives on between
// tests.
class AudioEngineTest : public testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setAssetsRoot("/assets");
        engine::setCurrentPlatform(&platform);
    }
    // The platform is set by address and dies with the fixture, so it is taken out before that.
    void TearDown() override { engine::setCurrentPlatform(nullptr); }

    FakePlatform platform;
    AudioEngine* audio = AudioEngine::getInstance();
};

using Paths = std::vector<std::string>;

}  // namespace

TEST_F(AudioEngineTest, PreloadRecordsOnceWithoutPlaying) {
    audio->preloadEffect("mfx/found.mp3");
    audio->preloadEffect("mfx/music.mp3");
    audio->preloadEffect("mfx/found.mp3");
    // Three calls, two loads: a repeated name is ignored. The recorded paths have the assets root
    // in front.
    EXPECT_EQ(platform.soundsLoaded(), (Paths{"/assets/mfx/found.mp3", "/assets/mfx/music.mp3"}));
    EXPECT_TRUE(platform.soundsPlayed().empty());
    EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << "preloading the music file as an effect starts no music";
}

TEST_F(AudioEngineTest, PlayEffectPlaysOnceEachTimeAndLoadsOnDemand) {
    audio->preloadEffect("mfx/found.mp3");
    audio->playEffect("mfx/found.mp3");
    // Not preloaded, so it is loaded at this moment, while the play after it finds its effect
    // already there. That makes three plays and two loads.
    audio->playEffect("mfx/presscard.mp3");
    audio->playEffect("mfx/found.mp3");
    EXPECT_EQ(platform.soundsPlayed(),
              (Paths{"/assets/mfx/found.mp3", "/assets/mfx/presscard.mp3", "/assets/mfx/found.mp3"}));
    EXPECT_EQ(platform.soundsLoaded(), (Paths{"/assets/mfx/found.mp3", "/assets/mfx/presscard.mp3"}))
        << "each effect is loaded once";
    EXPECT_EQ(platform.musicStarts(), 0);
}

TEST_F(AudioEngineTest, MissingOrRefusedFilesAreSilent) {
    platform.markMissing("mfx/gone.mp3");
    audio->preloadEffect("mfx/gone.mp3");
    audio->playEffect("mfx/gone.mp3");
    // The remaining names are refused for different reasons: two dots climb out of the assets
    // root, a leading slash makes the path absolute, and null is no name at all.
    audio->playEffect("../outside.mp3");
    audio->playEffect(nullptr);
    audio->playBackgroundMusic("mfx/gone.mp3", true);
    audio->playBackgroundMusic("/etc/music.mp3", true);
    audio->playBackgroundMusic(nullptr, true);
    EXPECT_TRUE(platform.soundsPlayed().empty());
    EXPECT_TRUE(platform.soundsLoaded().empty()) << "a refused path never reaches the platform";
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, MusicPlaysPausesResumesAndStops) {
    audio->playBackgroundMusic("mfx/music.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(platform.musicPath(), "/assets/mfx/music.mp3");
    EXPECT_TRUE(platform.musicLoops());

    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << "paused music is not playing";
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(platform.musicStarts(), 1) << "resuming continues, it does not restart";

    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // Pause keeps the music and stop lets go of it, so a resume after a stop has nothing to
    // continue.
    audio->resumeBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << "stopped music cannot be resumed";
}

TEST_F(AudioEngineTest, WithoutPlatformEverythingIsANoOp) {
    audio->preloadEffect("mfx/found.mp3");
    engine::setCurrentPlatform(nullptr);
    // This effect was loaded while a platform was set, so the calls below also cover one the
    // engine may still remember. No sound or music may start on the former platform, which still
    // exists and would record it.
    audio->preloadEffect("mfx/found.mp3");
    audio->playEffect("mfx/found.mp3");
    audio->playBackgroundMusic("mfx/music.mp3", true);
    audio->pauseBackgroundMusic();
    audio->resumeBackgroundMusic();
    audio->stopBackgroundMusic();
    audio->unloadEffect("mfx/found.mp3");
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(platform.soundsPlayed().empty());
    EXPECT_EQ(platform.musicStarts(), 0);
}

TEST_F(AudioEngineTest, EffectsOfAnEarlierPlatformAreNotReused) {
    audio->preloadEffect("mfx/found.mp3");
    FakePlatform second;
    engine::setCurrentPlatform(&second);
    // Loaded sounds belong to the platform that loaded them. One call on the new platform must
    // therefore both load and play, though the engine has seen the name before.
    audio->playEffect("mfx/found.mp3");
    EXPECT_TRUE(platform.soundsPlayed().empty());
    EXPECT_EQ(second.soundsLoaded(), Paths{"/assets/mfx/found.mp3"});
    EXPECT_EQ(second.soundsPlayed(), Paths{"/assets/mfx/found.mp3"});
}
