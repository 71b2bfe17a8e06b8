// Practice games chosen from the main menu and again over a finished game.

#include <gtest/gtest.h>

#include "engine/menus/Menu.h"
#include "engine/scene/Director.h"
#include "game/GameScene.h"
#include "game/GameType.h"
#include "menus/GameMenu.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "menus/PracticeMenu.h"
#include "support/scenario/ScenarioFixture.h"

namespace {
using Ids = std::vector<std::uint32_t>;

// Opens and closes the chooser for the tests; tapClose works over the main menu and over a
// finished game alike.
class PracticeScenario : public ScenarioFixture {
protected:
    void openChooser() {
        ASSERT_NE(mainMenu(), nullptr);
        tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kPracticeEntry));
        ASSERT_EQ(menuStack(), Ids{MenuManager::kPracticeMenu});
    }
    void tapClose() {
        // The cast gives null when some other menu is on top, or none, and the check then stops
        // before the button is looked up.
        auto* chooser = dynamic_cast<PracticeMenu*>(shownMenu());
        ASSERT_NE(chooser, nullptr) << "the chooser is not shown";
        tapNode(chooser->getCloseMenu()->getChildren().front());
    }
};
}  // namespace

TEST_F(PracticeScenario, ADifficultyFromTheMainMenuAndAnotherOverTheFinishedGame) {
    boot();
    openChooser();
    tapEntry(0);  // "practice.easy"
    frame();
    ASSERT_NE(game(), nullptr);
    // Kept to compare with game() later: a difficulty chosen over a finished game has to start in
    // this same scene.
    GameScene* scene = game();
    EXPECT_EQ(scene->getGameType()->getModeType(), ModePractice);
    EXPECT_EQ(levelText(), "Easy");
    EXPECT_EQ(timeText(), "") << "no clock in practice";

    startPlay();
    playRight();
    // Counted after the winning tap and before the wait, so the difference is the sound of the
    // level's end, whatever played earlier.
    const int completes = platform->timesPlayed("mfx/levelcomplete.mp3");
    advance(GameScene::kEndOfLevelWait + 0.1);
    ASSERT_EQ(menuStack(), Ids{MenuManager::kPracticeMenu}) << "a practice game ends in the chooser";
    EXPECT_EQ(platform->timesPlayed("mfx/levelcomplete.mp3"), completes + 1);
    EXPECT_EQ(host.submitted.size(), 0u) << "no score in practice";

    tapEntry(2);  // "practice.hard", over the game
    EXPECT_EQ(game(), scene) << "the same scene goes on";
    EXPECT_EQ(levelText(), "Hard");
    EXPECT_EQ(scene->getGameType()->getPracticeType(), PracticeHard);
    // The new game begins with its row shown, so startPlay() is needed again before a card is
    // tapped.
    EXPECT_EQ(scene->getGameStatus(), StatusPreview);
    EXPECT_TRUE(MenuContainer::isEmpty());

    startPlay();
    tapWrong();
    advance(GameScene::kEndOfLevelWait + 0.1);
    ASSERT_EQ(menuStack(), Ids{MenuManager::kPracticeMenu}) << "lost too";
    EXPECT_EQ(platform->timesPlayed("mfx/levelcomplete.mp3"), completes + 1) << "only a win plays its sound";
    tapEntry(1);
    EXPECT_EQ(levelText(), "Normal");
}

TEST_F(PracticeScenario, TheCloseButtonClosesOverTheMainMenuAndLeavesAFinishedGame) {
    boot();
    openChooser();
    // The entries under the open chooser are off; they must come on again when it closes, or the
    // second openChooser() could not tap practice.
    EXPECT_FALSE(mainMenu()->getMenu()->isEnabled());
    tapClose();
    EXPECT_TRUE(MenuContainer::isEmpty());
    EXPECT_EQ(shownMenu(), nullptr);
    EXPECT_TRUE(mainMenu()->getMenu()->isEnabled());

    // Opened twice: the chooser is the same, its backdrop too.
    openChooser();
    tapEntry(1);  // "practice.normal"
    frame();
    ASSERT_NE(game(), nullptr);
    startPlay();
    tapWrong();
    advance(GameScene::kEndOfLevelWait + 0.1);
    ASSERT_EQ(menuStack(), Ids{MenuManager::kPracticeMenu});
    tapClose();
    // Lets the change of scene finish before the main menu is looked for.
    frame();
    ASSERT_NE(mainMenu(), nullptr) << "over a game the close button leads to the main menu";
    EXPECT_TRUE(MenuContainer::isEmpty());
    EXPECT_EQ(shownMenu(), nullptr);

    openChooser();
    // The chooser has to use up this press: on the bare main menu the back key ends the game.
    backKey();
    EXPECT_TRUE(MenuContainer::isEmpty()) << "the back key closes the chooser over the main menu";
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());
}
