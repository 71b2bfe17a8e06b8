/*
 * Tests the main menu as the running scene: what it shows, which entries it offers, what each tap
 * or back key leads to, and when it gives up its sound strip. Tests that need a host register
 * methods for it first, since the menu asks for a leaderboard when it is built. runMainMenu then
 * puts the menu on the screen, and taps go to entries found by their id. The answer about the
 * leaderboard is kept for later menus, so the order of registering and building matters.
 */
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "contract/HostContract.h"
#include "engine/core/Array.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/graphics/Sprite.h"
#include "engine/menus/Menu.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/HostBridge.h"
#include "game/GameScene.h"
#include "game/GameType.h"
#include "menus/BottomMenu.h"
#include "menus/GameMenu.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "menus/MenuScene.h"
#include "menus/SceneItem.h"

using engine::HostBridge;

namespace {
constexpr const char* kScore = hostcontract::kScoreUtility;

class GameMenuTest : public MenuFixture {
protected:
    // The host methods are static and some hold a pointer to this fixture, so they must not
    // outlive the test that registered them.
    void TearDown() override {
        MenuFixture::TearDown();
        HostBridge::clearStaticMethods();
    }
    // Has to run before the first main menu is made, because the entry list is decided then. The
    // flag is copied into the method, while each request to show the leaderboard is counted in the
    // fixture.
    void offerLeaderboard(bool available) {
        hostcontract::registerHostMethod(hostcontract::kIsLeaderboardAvailable,
                                         [available] { return HostBridge::HostValue(available); });
        hostcontract::registerHostMethod(hostcontract::kShowLeaderboard, [this] {
            ++leaderboardShown;
            return HostBridge::HostValue();
        });
    }
    // The layer is the first child of the scene that GameMenu builds. With nothing running the
    // scene can start at once. Otherwise replaceScene only notes the change and the next frame
    // carries it out, so one frame is run here and the old menu is gone when this returns.
    GameMenu* runMainMenu() {
        engine::Scene* scene = GameMenu::scene();
        auto* layer = dynamic_cast<GameMenu*>(scene->getChildren().front());
        engine::Director* director = engine::Director::getInstance();
        if (director->getRunningScene() == nullptr) {
            director->runWithScene(scene);
        } else {
            director->replaceScene(scene);
            director->mainLoop(1.0 / 60.0);
        }
        return layer;
    }
    // Looks up by tag and not by place, so it gives null when an entry was left out and still
    // finds the ones after it.
    engine::Node* entry(GameMenu* menu, int id) { return menu->getMenu()->getChildByTag(id); }

    int leaderboardShown = 0;
};
}  // namespace

TEST_F(GameMenuTest, ShowsTheBackgroundTheEntriesTheOverlayAndTheToggle) {
    offerLeaderboard(true);
    GameMenu* menu = runMainMenu();
    EXPECT_EQ(MenuManager::sceneDelegate(), menu) << "it takes the menus over";
    EXPECT_EQ(entryTexts(menu->getMenu()),
              (std::vector<std::string>{"Challenge", "Practice", "High scores", "More games", "How to play"}));
    // Ids follow the full list from top to bottom, 0 for Challenge up to 4 for How to play.
    for (int id = 0; id < 5; ++id) {
        EXPECT_NE(entry(menu, id), nullptr) << id;
    }
    EXPECT_EQ(menu->getMenu()->getZOrder(), 1);
    // The column's centre: the window centre, half a banner up (no banner here).
    const engine::Rect top = worldRect(entry(menu, 0));
    const engine::Rect bottom = worldRect(entry(menu, 4));
    // The middle between the column's top and bottom edges, so that the entries' own heights do
    // not matter. On the 480x800 window it is 800 / 2 = 400, and the column is centred across at
    // 240.
    EXPECT_NEAR((top.origin.y + top.size.height + bottom.origin.y) * 0.5f, 400.0f, 0.5f);
    EXPECT_NEAR(top.origin.x + top.size.width * 0.5f, 240.0f, 0.5f);

    engine::Node* background = menu->getChildren().front();
    ASSERT_NE(dynamic_cast<engine::Sprite*>(background), nullptr);
    EXPECT_EQ(background->getZOrder(), 0);
    EXPECT_EQ(background->getScaleX(), background->getScaleY()) << "its shape kept";
    EXPECT_GE(background->getContentSize().width, 480.0f) << "covering the screen";
    EXPECT_GE(background->getContentSize().height, 800.0f);
    // The overlay is the layer that dialogs are put into, so it lies above the entries, which have
    // z-order 1, and is empty until one is shown.
    engine::Node* overlay = menu->getChildByTag(4);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getZOrder(), 4);
    EXPECT_EQ(overlay->getChildrenCount(), 0u);
    ASSERT_NE(menu->getBottomMenu(), nullptr);
    EXPECT_EQ(menu->getBottomMenu()->getBottomMenu()->getParent(), menu);
}

// Leaving out High scores must not renumber the rest: More games moves up to the third place but
// keeps id 3, which its tap is handled by.
TEST_F(GameMenuTest, WithoutALeaderboardTheColumnHasNoHighScoresForTheWholeRun) {
    GameMenu* menu = runMainMenu();  // the host has no leaderboard method at all
    EXPECT_EQ(entryTexts(menu->getMenu()),
              (std::vector<std::string>{"Challenge", "Practice", "More games", "How to play"}));
    EXPECT_EQ(entry(menu, 2), nullptr);
    EXPECT_NE(entry(menu, 3), nullptr) << "more games keeps id 3";

    // The host gains a leaderboard only after the first menu was built. The second menu still has
    // four entries, since the list in mButtons is shared by all main menus.
    offerLeaderboard(true);
    GameMenu* later = runMainMenu();
    EXPECT_NE(later, menu);
    EXPECT_EQ(entryTexts(later->getMenu()).size(), 4u) << "decided once, by the first main menu";
    EXPECT_EQ(GameMenu::mButtons->count(), 4u);
}

TEST_F(GameMenuTest, TheHostIsAskedForTheLeaderboardAndForMoreGames) {
    offerLeaderboard(true);
    int moreGames = 0;
    hostcontract::registerHostMethod(hostcontract::kMoreGames, [&moreGames] {
        ++moreGames;
        return HostBridge::HostValue();
    });
    GameMenu* menu = runMainMenu();
    tapNode(entry(menu, 2));
    EXPECT_EQ(leaderboardShown, 1);
    tapNode(entry(menu, 3));
    EXPECT_EQ(moreGames, 1);
    EXPECT_EQ(timesPlayed("mfx/pressbutton.mp3"), 2);

    HostBridge::clearStaticMethods();  // a host that lost its methods: nothing happens, no crash
    tapNode(entry(menu, 2));
    tapNode(entry(menu, 3));
    EXPECT_EQ(leaderboardShown, 1);
    // The taps are still heard, two more on top of the first two, although no method is left to
    // call.
    EXPECT_EQ(timesPlayed("mfx/pressbutton.mp3"), 4);
}

TEST_F(GameMenuTest, PracticeShowsTheChooserAndSwitchesTheEntriesAndToggleOff) {
    GameMenu* menu = runMainMenu();
    tapNode(entry(menu, 1));
    EXPECT_EQ(MenuContainer::all(), std::vector<std::uint32_t>{4});
    // The chooser is placed in the overlay under tag 1.
    EXPECT_EQ(menu->getChildByTag(4)->getChildByTag(1), MenuManager::menuById(4));
    EXPECT_FALSE(menu->getMenu()->isEnabled());
    EXPECT_FALSE(menu->getBottomMenu()->getBottomMenu()->isEnabled());

    // The tap on Practice has already sounded, so the back key's presses are counted from here.
    const int presses = timesPlayed("mfx/pressbutton.mp3");
    backKey();
    EXPECT_EQ(timesPlayed("mfx/pressbutton.mp3"), presses + 1);
    EXPECT_TRUE(MenuContainer::isEmpty()) << "the back key closes the chooser";
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());
    EXPECT_EQ(menu->getChildByTag(4)->getChildrenCount(), 0u) << "the backdrop went with it";
    EXPECT_TRUE(menu->getMenu()->isEnabled());
    EXPECT_TRUE(menu->getBottomMenu()->getBottomMenu()->isEnabled());

    // The chooser is closed now, so the same key means leaving the application. The end shows
    // after one more frame, which is why time is advanced before the check.
    backKey();
    EXPECT_EQ(timesPlayed("mfx/pressbutton.mp3"), presses + 2);
    advance(1.0 / 60.0);
    EXPECT_TRUE(engine::Director::getInstance()->isEnded()) << "with nothing shown it ends the application";
}

TEST_F(GameMenuTest, ChallengeReplacesTheMainMenuWithAChallengeGame) {
    GameMenu* menu = runMainMenu();
    tapNode(entry(menu, 0));
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    auto* game = dynamic_cast<GameScene*>(running->getChildren().front());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getGameType()->getModeType(), ModeChallenge);
    // The new game has also taken over the menus, so later dialogs act on it and not on the main
    // menu that was left.
    EXPECT_EQ(MenuManager::sceneDelegate(), game);
}

TEST_F(GameMenuTest, ItsCleanUpGivesUpTheSoundStrip) {
    GameMenu* menu = runMainMenu();
    BottomMenu* strip = menu->getBottomMenu();
    // Keeps the strip alive past its menu, so that its count can still be read.
    strip->retain();
    // Pays off releases that are still waiting in the pool. After that, a drop by exactly one can
    // only come from the menu that is being replaced.
    engine::AutoreleasePool::getInstance()->drain();
    const unsigned held = strip->getReferenceCount();
    runMainMenu();  // the first is replaced and cleaned up
    EXPECT_EQ(strip->getReferenceCount(), held - 1);
    strip->release();
}

TEST_F(GameMenuTest, AMainMenuDroppedBeforeItRanGivesUpItsSoundStrip) {
    runMainMenu();
    engine::AutoreleasePool::getInstance()->drain();
    // A scene made and dropped again before it ran (replaced by another in the same frame): no
    // clean-up ever reaches its layer.
    GameMenu* unused = GameMenu::create();
    ASSERT_NE(unused, nullptr);
    BottomMenu* strip = unused->getBottomMenu();
    ASSERT_NE(strip, nullptr);
    strip->retain();
    engine::AutoreleasePool::getInstance()->drain();
    // Had the menu kept its reference, the count would be 2.
    EXPECT_EQ(strip->getReferenceCount(), 1u) << "only the test holds the strip once its menu is gone";
    strip->release();
}
