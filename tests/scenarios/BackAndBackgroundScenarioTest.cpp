// The back key and going to the background at every moment of a game that the other scenarios
// do not reach: one table each, every row a game brought to that moment from the main menu.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/menus/Menu.h"
#include "engine/scene/Director.h"
#include "game/GameScene.h"
#include "menus/GameMenu.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "support/scenario/ScenarioFixture.h"

namespace {
using Ids = std::vector<std::uint32_t>;

// A moment of a game: how to get there, and what the scene's status and the menus are then.
struct Moment {
    const char* name;
    std::function<void()> reach;
    Ids menus;
};

class BackAndBackground : public ScenarioFixture {
protected:
    void startChallenge() {
        ASSERT_NE(mainMenu(), nullptr);
        tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kChallengeEntry));
        ASSERT_NE(game(), nullptr);
    }
    void startPractice() {
        ASSERT_NE(mainMenu(), nullptr);
        tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kPracticeEntry));
        tapEntry(0);  // "practice.easy"
        frame();
        ASSERT_NE(game(), nullptr);
    }
    // The first touch, on empty space, without waiting for the cards to turn.
    void firstTouch() {
        tap(engine::Point(screen.width * 0.1f, screen.height * 0.02f + 60.0f));
        ASSERT_EQ(game()->getGameStatus(), StatusPlaying);
    }
    // Plays the level shown to its end, won or lost, and waits out the two seconds after it.
    void playToTheEnd(bool won) {
        startPlay();
        won ? playRight() : tapWrong();
        advance(GameScene::kEndOfLevelWait + 0.1);
    }
    // Every moment, each reached from the main menu.
    std::vector<Moment> moments() {
        return {
            {"turning the cards after the first touch (starting)",
             [this] {
                 startChallenge();
                 firstTouch();
             },
             {}},
            {"playing",
             [this] {
                 startChallenge();
                 startPlay();
             },
             {}},
            {"the wait after the winning tap",
             [this] {
                 startChallenge();
                 startPlay();
                 playRight();
                 advance(GameScene::kEndOfLevelWait / 2);
             },
             {}},
            {"level complete",
             [this] {
                 startChallenge();
                 playToTheEnd(true);
             },
             {MenuManager::kNextLevelMenu}},
            {"the last level complete",
             [this] {
                 startChallenge();
                 game()->setNextLevelId(11);
                 game()->startLevel();
                 playToTheEnd(true);
             },
             {MenuManager::kGameCompleteMenu}},
            {"game over",
             [this] {
                 startChallenge();
                 playToTheEnd(false);
             },
             {MenuManager::kGameOverMenu}},
            {"the chooser after a practice game",
             [this] {
                 startPractice();
                 playToTheEnd(false);
             },
             {MenuManager::kPracticeMenu}},
        };
    }
};

}  // namespace

TEST_F(BackAndBackground, TheBackKeyAtAnyMomentOfAGameLeadsToTheMainMenuAndNothingOfTheGameFollows) {
    boot();
    for (const Moment& moment : moments()) {
        SCOPED_TRACE(moment.name);
        ASSERT_NO_FATAL_FAILURE(moment.reach());
        ASSERT_EQ(menuStack(), moment.menus);
        backKey();
        frame();
        ASSERT_NE(mainMenu(), nullptr) << "back at the main menu";
        EXPECT_TRUE(MenuContainer::isEmpty());
        EXPECT_TRUE(mainMenu()->getMenu()->isEnabled()) << "which takes touches";
        advance(5.0);
        EXPECT_TRUE(MenuContainer::isEmpty()) << "no dialog of the left game comes later";
        EXPECT_FALSE(engine::Director::getInstance()->isEnded());
    }
}

TEST_F(BackAndBackground, GoingToTheBackgroundPausesAPlayedLevelAndStacksNothingOnADialog) {
    boot();
    std::vector<Moment> all = moments();
    for (const Moment& moment : all) {
        SCOPED_TRACE(moment.name);
        ASSERT_NO_FATAL_FAILURE(moment.reach());
        const std::string clock = timeText();  // none in practice
        minimise();
        // A level under way comes back under the pause dialog; a dialog already up stays alone.
        const Ids expected = moment.menus.empty() ? Ids{MenuManager::kPauseMenu} : moment.menus;
        EXPECT_EQ(menuStack(), expected);
        EXPECT_TRUE(engine::Director::getInstance()->isPaused());
        advance(10.0, 0.25);
        restore();
        EXPECT_EQ(menuStack(), expected) << "still up on the return";
        advance(3.0);
        EXPECT_EQ(menuStack(), expected) << "and nothing stacked on it later";
        EXPECT_EQ(timeText(), clock) << "the clock held while away and under the dialog";
        // On to the next moment from the main menu.
        backKey();
        frame();
        ASSERT_NE(mainMenu(), nullptr);
    }
}
