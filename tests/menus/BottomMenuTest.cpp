/*
 * Tests the strip with the sound toggle, both on the main menu and on the backdrop behind a
 * dialog. The placement cases compare the toggle's place on the screen with fixed rectangles for
 * several windows and banner heights. The other tests tap the toggle and follow the effect through
 * the stored setting, the music, the button sound and the picture shown, including how the two
 * strips are kept in step.
 */
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "common/SettingsManager.h"
#include "engine/menus/Menu.h"
#include "engine/services/HostBridge.h"
#include "menus/BottomMenu.h"
#include "menus/BottomSceneMenu.h"
#include "menus/GameMenu.h"
#include "menus/MenuContainer.h"
#include "menus/MenuItemToggle.h"
#include "menus/MenuManager.h"

namespace {
struct StripCase {
    engine::Size window;
    float banner;
    engine::Rect toggle;  // world points
};

class BottomMenuPlacement : public MenuFixture, public testing::WithParamInterface<StripCase> {
protected:
    // The window and banner must be set before the base SetUp runs, since that is where the
    // fixture puts them to use.
    void SetUp() override {
        windowSize = GetParam().window;
        bannerHeight = GetParam().banner;
        MenuFixture::SetUp();
    }
};

class BottomMenuTest : public MenuFixture {
protected:
    GameMenu* runMainMenu() {
        GameMenu* menu = GameMenu::create();
        runLayer(menu);
        return menu;
    }
    // Index 0 is the look for sound on and 1 the look for sound off, so it runs opposite to the
    // value of soundOn.
    static unsigned state(BottomMenu* strip) { return strip->getSoundMenuItem()->getSelectedIndex(); }
    static bool soundOn() { return SettingsManager::prefsById(SettingsManager::kSoundSetting); }
};
}  // namespace

TEST_P(BottomMenuPlacement, TheToggleSitsHalfItsWidthFromTheRightEdgeAndAboveTheBanner) {
    engine::Node* root = engine::Node::create();
    BottomMenu* strip = BottomMenu::create(root);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getBottomMenu()->getParent(), root);
    EXPECT_EQ(strip->getBottomMenu()->getPosition(), engine::Point(0, 0));
    const engine::Rect toggle = worldRect(strip->getSoundMenuItem());
    const engine::Rect& want = GetParam().toggle;
    EXPECT_NEAR(toggle.origin.x, want.origin.x, 0.01f);
    EXPECT_NEAR(toggle.origin.y, want.origin.y, 0.01f);
    EXPECT_NEAR(toggle.size.width, want.size.width, 0.01f);
    EXPECT_NEAR(toggle.size.height, want.size.height, 0.01f);
    EXPECT_NEAR(strip->getMargin(), want.size.width * 0.5f, 0.01f);
}

// The toggle keeps half its width free on the right and below. On 480x800 it is 60 wide, so x is
// 480 - 60 - 30 = 390, and y is the banner's 50 plus 30, which makes 80. The 800x480 window
// expects the same x of 390, so the shorter side counts as the width there too.
INSTANTIATE_TEST_SUITE_P(Screens, BottomMenuPlacement,
                         testing::Values(StripCase{{320, 480}, 0, {260, 20, 40, 40}},
                                         StripCase{{480, 800}, 50, {390, 80, 60, 60}},
                                         StripCase{{800, 480}, 0, {390, 30, 60, 60}}));

TEST_F(BottomMenuTest, WithoutAParentThereIsNoStrip) {
    EXPECT_EQ(BottomMenu::create(nullptr), nullptr);
    EXPECT_EQ(BottomSceneMenu::create(nullptr), nullptr);
}

TEST_F(BottomMenuTest, TheToggleSwitchesTheSettingTheMusicAndItsOwnLook) {
    GameMenu* menu = runMainMenu();
    BottomMenu* strip = menu->getBottomMenu();
    ASSERT_TRUE(soundOn());
    ASSERT_TRUE(platform.isMusicPlaying()) << "the strip starts the music with the first screen";
    ASSERT_EQ(state(strip), 0u);

    tapNode(strip->getSoundMenuItem());
    EXPECT_FALSE(soundOn());
    EXPECT_EQ(platform.musicState(), FakePlatform::MusicState::Paused);
    EXPECT_EQ(state(strip), 1u) << "the right half: sound off";
    // The setting is already off when the button sound would be due. The second tap turns it on
    // first, so that one is heard and the count becomes 1.
    EXPECT_EQ(timesPlayed("mfx/pressbutton.mp3"), 0) << "no button sound with the sound off";

    tapNode(strip->getSoundMenuItem());
    EXPECT_TRUE(soundOn());
    EXPECT_TRUE(platform.isMusicPlaying());
    EXPECT_EQ(platform.musicStarts(), 1) << "resumed where it was, not started again";
    EXPECT_EQ(state(strip), 0u);
    EXPECT_EQ(timesPlayed("mfx/pressbutton.mp3"), 1);
}

// Two strips are alive at once here, the main menu's and the backdrop's, and both show the same
// setting. A tap on one has to reach the other, or the main menu would show the old state once the
// chooser closes.
TEST_F(BottomMenuTest, TheBackdropsToggleOverTheMainMenuSetsTheMainMenusToo) {
    GameMenu* menu = runMainMenu();
    MenuManager::showMenu(MenuManager::kPracticeMenu);
    advance(0.1);
    BottomSceneMenu* backdropStrip = MenuManager::bottomMenu();
    tapNode(backdropStrip->getSoundMenuItem());
    EXPECT_FALSE(soundOn());
    EXPECT_EQ(state(backdropStrip), 1u);
    EXPECT_EQ(state(menu->getBottomMenu()), 1u);
    EXPECT_EQ(MenuContainer::all(), std::vector<std::uint32_t>{4}) << "the chooser stays";

    // Changed elsewhere: the next menu shown brings the backdrop's toggle in line.
    SettingsManager::setPrefsById(SettingsManager::kSoundSetting, true);
    // Writing the setting directly does not go through a toggle, so the menu is hidden and shown
    // again to make the strip read it. The same strip object is looked at before and after.
    MenuManager::hideMenu();
    MenuManager::showMenu(MenuManager::kPracticeMenu);
    EXPECT_EQ(state(backdropStrip), 0u);
}

// The running scene has no sound strip of its own to update, and the tap must still change the
// setting and the backdrop's toggle.
TEST_F(BottomMenuTest, OverASceneThatIsNoMainMenuOnlyTheBackdropsToggleChanges) {
    runDelegate();
    MenuManager::showMenu(MenuManager::kPauseMenu);
    advance(0.1);
    tapNode(MenuManager::bottomMenu()->getSoundMenuItem());
    EXPECT_FALSE(soundOn());
    EXPECT_EQ(state(MenuManager::bottomMenu()), 1u);
}
