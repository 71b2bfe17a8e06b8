/*
 * Checks that effects and background music follow the sound setting. SoundManager plays through
 * the engine's platform, and FakePlatform records what was loaded, played and started. Changing
 * the setting is one step and updateBackgroundMusic another: the tests call both, and the second
 * one starts, pauses or resumes the music to match.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/SettingsManager.h"
#include "common/SoundManager.h"
#include "engine/scene/EngineContext.h"
#include "engine/services/FileUtils.h"
#include "support/engine/FakePlatform.h"

namespace {

class SoundManagerTest : public testing::Test {
protected:
    using Music = FakePlatform::MusicState;
    // The order matters: loading sounds needs the assets root, and the setting that decides about
    // playing has to exist first.
    void SetUp() override {
        engine::FileUtils::getInstance()->setAssetsRoot(CARD_RECALL_ASSETS_DIR);
        SettingsManager::initialize();
        SoundManager::initialize();
    }
    // Strips the assets root for readable comparisons. A path outside the root stays whole, so a
    // wrong folder shows in the failure message.
    std::vector<std::string> relative(const std::vector<std::string>& paths) {
        std::vector<std::string> out;
        const std::string root = std::string(CARD_RECALL_ASSETS_DIR) + "/";
        for (const std::string& path : paths) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test.
            out.push_back(path.rfind(root, 0) == 0 ? path.substr(root.size()) : path);
        }
        return out;
    }
    FakePlatform platform;
    // The engine's services for this platform, dropped (textures first) before it.
    engine::EngineContext context{&platform};
};

}  // namespace

// Ids follow this list from 0 to 5, so the order is part of the contract: moving a file would
// change what an id plays.
TEST_F(SoundManagerTest, PreloadsEverySoundInIdOrderMusicIncluded) {
    EXPECT_EQ(relative(platform.soundsLoaded()),
              (std::vector<std::string>{"mfx/found.mp3", "mfx/levelcomplete.mp3", "mfx/levelstart.mp3",
                                        "mfx/presscard.mp3", "mfx/pressbutton.mp3", "mfx/music.mp3"}));
    SoundManager::initialize();
    EXPECT_EQ(platform.soundsLoaded().size(), 6u) << "a second initialize does nothing";
}

TEST_F(SoundManagerTest, EffectsPlayOnceWhileSoundIsOn) {
    SoundManager::playSound(SoundManager::kLevelStart);
    SoundManager::press();
    // One past the last id, then the largest unsigned value; both are ignored, leaving just the
    // two sounds above.
    SoundManager::playSound(6);
    SoundManager::playSound(4294967295u);
    EXPECT_EQ(relative(platform.soundsPlayed()),
              (std::vector<std::string>{"mfx/levelstart.mp3", "mfx/pressbutton.mp3"}));
}

TEST_F(SoundManagerTest, SoundOffPlaysNothingAndPausesTheMusic) {
    SoundManager::updateBackgroundMusic();
    // Asserts that music runs, or the pause below would have nothing to show.
    ASSERT_EQ(platform.musicState(), Music::Playing);
    EXPECT_EQ(relative({platform.musicPath()}), std::vector<std::string>{"mfx/music.mp3"});
    EXPECT_TRUE(platform.musicLoops());
    SettingsManager::setPrefsById(0, false);
    SoundManager::updateBackgroundMusic();
    EXPECT_EQ(platform.musicState(), Music::Paused);
    SoundManager::playSound(SoundManager::kFound);
    SoundManager::press();
    // Neither the effect nor the button press got through with sound off.
    EXPECT_TRUE(platform.soundsPlayed().empty());
}

TEST_F(SoundManagerTest, SwitchingSoundBackOnResumesRatherThanRestarts) {
    SoundManager::updateBackgroundMusic();
    SoundManager::playBackgroundMusic();  // already playing: no restart
    // The start count tells a resume from a restart, which the Playing state alone cannot.
    EXPECT_EQ(platform.musicStarts(), 1);
    SettingsManager::setPrefsById(0, false);
    SoundManager::updateBackgroundMusic();
    SettingsManager::setPrefsById(0, true);
    SoundManager::updateBackgroundMusic();
    EXPECT_EQ(platform.musicState(), Music::Playing);
    EXPECT_EQ(platform.musicStarts(), 1);
    // Pausing directly, without the setting, also ends in a resume at the same count.
    SoundManager::pauseBackgroundMusic();
    SoundManager::playBackgroundMusic();
    EXPECT_EQ(platform.musicState(), Music::Playing);
    EXPECT_EQ(platform.musicStarts(), 1);
}

TEST_F(SoundManagerTest, SoundOffFromTheStartNeverStartsTheMusic) {
    SettingsManager::setPrefsById(0, false);
    SoundManager::updateBackgroundMusic();
    // Pausing music that never began must leave it Stopped, not Paused, or a later play could try
    // to resume nothing.
    SoundManager::pauseBackgroundMusic();
    EXPECT_EQ(platform.musicState(), Music::Stopped);
    EXPECT_EQ(platform.musicStarts(), 0);
    EXPECT_FALSE(SoundManager::mIsPlaying);
}
