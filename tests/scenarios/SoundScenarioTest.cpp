// The sound toggle on the main menu and on the backdrop, and the setting across a restart.

#include <gtest/gtest.h>

#include <cstdlib>

#include "common/SettingsManager.h"
#include "engine/menus/Menu.h"
#include "engine/scene/Director.h"
#include "game/GameScene.h"
#include "menus/BottomMenu.h"
#include "menus/BottomSceneMenu.h"
#include "menus/GameMenu.h"
#include "menus/MenuContainer.h"
#include "menus/MenuItemToggle.h"
#include "menus/MenuManager.h"
#include "support/scenario/ScenarioFixture.h"

namespace {
using Ids = std::vector<std::uint32_t>;

class SoundScenario : public ScenarioFixture {
protected:
    static unsigned state(BottomMenu* strip) { return strip->getSoundMenuItem()->getSelectedIndex(); }
    void tapToggle(BottomMenu* strip) { tapNode(strip->getSoundMenuItem()); }
};
}  // namespace

TEST_F(SoundScenario, TheTogglesOnTheMainMenuAndOnTheBackdropAgree) {
    boot();
    ASSERT_TRUE(soundOn()) << "a first launch has sound on";
    EXPECT_TRUE(platform->isMusicPlaying());
    BottomMenu* mainStrip = mainMenu()->getBottomMenu();
    BottomMenu* backdropStrip = MenuManager::bottomMenu();

    tapToggle(mainStrip);
    EXPECT_FALSE(soundOn());
    EXPECT_FALSE(platform->isMusicPlaying());
    EXPECT_EQ(state(mainStrip), BottomMenu::kSoundOff);

    tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kPracticeEntry));
    EXPECT_EQ(state(backdropStrip), BottomMenu::kSoundOff) << "the backdrop shows the stored setting";
    const int presses = platform->timesPlayed("mfx/pressbutton.mp3");
    tapToggle(backdropStrip);
    EXPECT_TRUE(soundOn());
    EXPECT_TRUE(platform->isMusicPlaying());
    EXPECT_EQ(platform->musicStarts(), 1) << "resumed, never restarted";
    EXPECT_EQ(state(backdropStrip), BottomMenu::kSoundOn);
    EXPECT_EQ(state(mainStrip), BottomMenu::kSoundOn) << "the main menu's toggle follows";
    EXPECT_EQ(platform->timesPlayed("mfx/pressbutton.mp3"), presses + 1);
    EXPECT_EQ(menuStack(), Ids{MenuManager::kPracticeMenu});

    // Over a game only the backdrop's toggle exists; its effects follow the setting.
    backKey();
    tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kChallengeEntry));
    ASSERT_NE(game(), nullptr);
    tap(engine::Point(screen.width - 10.0f, screen.height - 10.0f));
    ASSERT_EQ(menuStack(), Ids{MenuManager::kPauseMenu});
    tapToggle(backdropStrip);
    EXPECT_FALSE(soundOn());
    const int sounds = platform->soundsPlayed();
    tapEntry(1);  // "continue"
    startPlay();
    playRight();
    advance(GameScene::kEndOfLevelWait + 0.1);
    EXPECT_EQ(platform->soundsPlayed(), sounds) << "silence with the sound off";
    EXPECT_EQ(state(backdropStrip), BottomMenu::kSoundOff);
}

TEST_F(SoundScenario, SoundSwitchedOffStaysOffAfterARestart) {
    // The first run: sound switched off on the main menu, then the back key ends the game and
    // it goes down; the next starts in the same process.
    boot();
    tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kChallengeEntry));
    frame();
    backKey();  // back to the main menu, whose strip is the one to tap
    tapNode(mainMenu()->getBottomMenu()->getSoundMenuItem());
    backKey();
    frame();
    ASSERT_TRUE(engine::Director::getInstance()->isEnded());
    ASSERT_FALSE(soundOn());
    TearDown();

    boot();
    EXPECT_FALSE(soundOn());
    EXPECT_FALSE(platform->isMusicPlaying());
    EXPECT_EQ(platform->musicStarts(), 0) << "the music never started";
    EXPECT_EQ(state(mainMenu()->getBottomMenu()), BottomMenu::kSoundOff);
    EXPECT_EQ(state(MenuManager::bottomMenu()), BottomMenu::kSoundOff);
    tapToggle(mainMenu()->getBottomMenu());
    EXPECT_TRUE(soundOn());
    EXPECT_TRUE(platform->isMusicPlaying());
}
