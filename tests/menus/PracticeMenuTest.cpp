/*
 * Drives the practice chooser by taps and checks that what a tap does depends on the scene
 * underneath. Each test runs a layer, brings the chooser up through MenuManager, taps a difficulty
 * or the close button, then looks at the running layer and at the menus left in MenuContainer.
 * Over the main menu a difficulty starts a new game, while over a game scene it restarts that same
 * scene. For a game scene, MenuManager::initialize must be given the scene before the chooser is
 * shown.
 */
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "engine/menus/Menu.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/GameScene.h"
#include "game/GameType.h"
#include "menus/GameMenu.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "menus/PracticeMenu.h"

namespace {
class PracticeMenuTest : public MenuFixture {
protected:
    // Asks the manager on each call instead of keeping a pointer, so the tests don't hold on to a
    // dialog between scenes.
    PracticeMenu* chooser() { return static_cast<PracticeMenu*>(MenuManager::menuById(MenuManager::kPracticeMenu)); }
    void showChooser() {
        MenuManager::showMenu(MenuManager::kPracticeMenu);
        // Lets the dialog go through some frames before a test taps it.
        advance(0.1);
    }
    void tapClose() { tapNode(chooser()->getCloseMenu()->getChildren().front()); }
    // The layer of the running scene: a scene replaced by a tap runs by the end of that tap.
    static engine::Node* runningLayer() {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        // Gives null when no scene runs or the scene is empty, so callers can compare or cast the
        // result without a check of their own.
        return running != nullptr && !running->getChildren().empty() ? running->getChildren().front() : nullptr;
    }
};
}  // namespace

TEST_F(PracticeMenuTest, ADifficultyOverTheMainMenuStartsANewPracticeGame) {
    // Indexed by the entry's tag, so the order here must match the order of the chooser's entries:
    // tag 2 is PracticeHard.
    const PracticeType types[] = {PracticeEasy, PracticeNormal, PracticeHard};
    for (int entry = 0; entry < 3; ++entry) {
        SCOPED_TRACE(entry);
        GameMenu* menu = GameMenu::create();
        menu->retain();  // to look at it once it is replaced
        runLayer(menu);
        showChooser();
        tapNode(chooser()->getMenu()->getChildByTag(entry));
        EXPECT_TRUE(MenuContainer::isEmpty());
        EXPECT_TRUE(menu->getMenu()->isEnabled()) << "hidden first, so the main menu was switched on";
        // Balances the retain above, after the last look at the replaced menu.
        menu->release();
        // The cast gives null if the tap left another kind of layer running, and the assertion
        // then ends the test before the pointer is used.
        auto* game = dynamic_cast<GameScene*>(runningLayer());
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->getGameType()->getModeType(), ModePractice);
        EXPECT_EQ(game->getGameType()->getPracticeType(), types[entry]);
        advance(0.1);
    }
}

TEST_F(PracticeMenuTest, ADifficultyOverAGameSceneRestartsThatScene) {
    // Starts on easy so that finding hard after the tap proves the type was changed.
    GameScene* game = playGameScene(GameType::createPractice(PracticeEasy));
    MenuManager::initialize(game);
    showChooser();
    ASSERT_FALSE(game->getActive());
    tapNode(chooser()->getMenu()->getChildByTag(2));
    EXPECT_EQ(runningLayer(), game) << "the same scene goes on";
    EXPECT_EQ(game->getGameType()->getPracticeType(), PracticeHard);
    // Back in the preview, so the level began again instead of going on.
    EXPECT_EQ(game->getGameStatus(), StatusPreview);
    EXPECT_TRUE(game->getActive());
    EXPECT_TRUE(MenuContainer::isEmpty());
}

TEST_F(PracticeMenuTest, TheCloseButtonClosesOverTheMainMenuAndLeavesAGameForTheMainMenu) {
    GameMenu* menu = GameMenu::create();
    runLayer(menu);
    showChooser();
    // Counted beforehand, so only the sound of the close tap is measured.
    const int presses = timesPlayed("mfx/pressbutton.mp3");
    tapClose();
    EXPECT_EQ(timesPlayed("mfx/pressbutton.mp3"), presses + 1);
    EXPECT_TRUE(MenuContainer::isEmpty());
    EXPECT_EQ(chooser()->getParent(), nullptr);
    EXPECT_EQ(runningLayer(), menu);

    // Clears the director of the first half's scene before a game takes its place.
    engine::Director::getInstance()->purge();
    GameScene* game = playGameScene(GameType::createPractice(PracticeNormal));
    advance(0.1);
    MenuManager::initialize(game);
    showChooser();
    tapClose();
    EXPECT_NE(dynamic_cast<GameMenu*>(runningLayer()), nullptr);
    EXPECT_TRUE(MenuContainer::isEmpty()) << "the new main menu took the menus over";
}

TEST_F(PracticeMenuTest, TheCloseButtonOverAnyOtherSceneOnlySounds) {
    CountingDelegate* scene = runDelegate();
    showChooser();
    tapClose();
    // The chooser is still the one menu up, and the scene below was never switched back on.
    EXPECT_EQ(MenuContainer::all(), std::vector<std::uint32_t>{4});
    EXPECT_EQ(scene->activations, 0);
    EXPECT_EQ(timesPlayed("mfx/pressbutton.mp3"), 1);
}
