// What the game tells a player about a level: why it was lost, what the row was after a
// time-out, how a practice game ended, that the clock is about to run out, and that a pause
// before the first touch is no time to study the row.

#include <gtest/gtest.h>

#include <string>

#include "cards/GameCard.h"
#include "cards/TiledSpriteButton.h"
#include "engine/core/Array.h"
#include "engine/graphics/Label.h"
#include "engine/graphics/Sprite.h"
#include "engine/menus/Menu.h"
#include "game/GameScene.h"
#include "levels/Level.h"
#include "menus/GameMenu.h"
#include "menus/GameOverMenu.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "menus/PracticeMenu.h"
#include "support/scenario/ScenarioFixture.h"

namespace {
using Ids = std::vector<std::uint32_t>;

class FeedbackScenario : public ScenarioFixture {
protected:
    void startChallenge() {
        ASSERT_NE(mainMenu(), nullptr);
        tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kChallengeEntry));
        ASSERT_NE(game(), nullptr);
    }
    std::string reason() const {
        auto* dialog = dynamic_cast<GameOverMenu*>(shownMenu());
        return dialog != nullptr && dialog->getReasonLabel() != nullptr ? dialog->getReasonLabel()->getString()
                                                                        : "(no game-over dialog)";
    }
    std::string practiceResult() const {
        auto* chooser = dynamic_cast<PracticeMenu*>(shownMenu());
        return chooser != nullptr && chooser->getResultLine() != nullptr ? chooser->getResultLine()->getString()
                                                                         : "(no chooser)";
    }
    // Which task cards show their face, in row order: "U" face up, "D" face down.
    std::string row() const {
        std::string faces;
        for (engine::Ref* object : *game()->getTaskList()) {
            auto* card = static_cast<GameCard*>(object);
            const bool up = card->getTopSprite()->isVisible() && !card->getBackSprite()->isVisible();
            const bool down = card->getBackSprite()->isVisible() && !card->getTopSprite()->isVisible();
            faces += up ? "U" : down ? "D" : "?";
        }
        return faces;
    }
    std::string rowOf(char face) const { return std::string(game()->getTaskList()->count(), face); }
    // Runs the clock down to that many seconds, a frame at a time.
    void runClockTo(unsigned seconds) {
        for (int frames = 0; clockSeconds() > seconds && frames < 100000; ++frames) {
            frame(1.0 / 30.0);
        }
    }
};
}  // namespace

TEST_F(FeedbackScenario, ATimeOutInPlaySaysSoAndTurnsTheRowFaceUp) {
    boot();
    startChallenge();
    startPlay();
    tapRight();
    advance(2.5 * GameCard::kHalfTurn);
    const std::string partly = "U" + rowOf('D').substr(1);
    ASSERT_EQ(row(), partly) << "one card found, the others still to find";
    runClockTo(0);
    ASSERT_EQ(menuStack(), Ids{MenuManager::kGameOverMenu});
    EXPECT_EQ(reason(), "Time's up");
    advance(2.5 * GameCard::kHalfTurn);
    EXPECT_EQ(row(), rowOf('U')) << "the whole row shows what was missed";
}

TEST_F(FeedbackScenario, EachLossSaysItsOwnReasonOnTheSameDialog) {
    boot();
    startChallenge();
    startPlay();
    tapWrong();
    advance(GameScene::kEndOfLevelWait + 0.1);
    ASSERT_EQ(menuStack(), Ids{MenuManager::kGameOverMenu});
    EXPECT_EQ(reason(), "Wrong card");
    auto* dialog = static_cast<GameOverMenu*>(shownMenu());
    EXPECT_GT(dialog->getReasonLabel()->getPosition().y, dialog->getTotalScoreLabel()->getPosition().y)
        << "under the caption, above the total";

    tapEntry(1);  // "replay.level"; the clock then runs out in the preview
    runClockTo(0);
    ASSERT_EQ(menuStack(), Ids{MenuManager::kGameOverMenu});
    EXPECT_EQ(reason(), "Time's up") << "the dialog is the same, its line is not";
    advance(1.0);
    EXPECT_EQ(row(), rowOf('U')) << "a row never turned down stays face up, with no turn";
}

TEST_F(FeedbackScenario, TheLastFiveSecondsAreRedAndPulse) {
    boot();
    startChallenge();
    engine::Label* clock = game()->getTimeLabel();
    const engine::ColorRGB normal = clock->getColor();
    const engine::Point place = clock->getPosition();
    runClockTo(GameScene::kClockWarning + 1);
    EXPECT_EQ(clock->getColor(), normal);
    runClockTo(GameScene::kClockWarning);
    EXPECT_EQ(clock->getColor(), GameScene::kClockWarningColor) << "red from " << GameScene::kClockWarning << " s";
    frame(0.1);
    EXPECT_GT(clock->getScale(), 1.0f) << "the tick pulses";
    advance(0.5);
    EXPECT_EQ(clock->getScale(), 1.0f);
    EXPECT_EQ(clock->getPosition(), place) << "a pulse leaves the label where it was";

    startPlay();
    tapRight();  // level 1's three seconds lift the clock out of its last seconds
    ASSERT_GT(clockSeconds(), GameScene::kClockWarning);
    EXPECT_EQ(clock->getColor(), normal);
}

TEST_F(FeedbackScenario, PracticeSaysWhetherItsGameWasWonOrLost) {
    boot();
    tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kPracticeEntry));
    EXPECT_EQ(practiceResult(), "") << "over the main menu, nothing was played";
    tapEntry(0);  // "practice.easy"
    frame();
    startPlay();
    playRight();
    advance(GameScene::kEndOfLevelWait + 0.1);
    EXPECT_EQ(practiceResult(), "Level won!");
    tapEntry(1);  // "practice.normal"
    startPlay();
    tapWrong();
    advance(GameScene::kEndOfLevelWait + 0.1);
    EXPECT_EQ(practiceResult(), "Level lost: wrong card");

    auto* chooser = static_cast<PracticeMenu*>(shownMenu());
    tapNode(chooser->getCloseMenu()->getChildren().front());  // to the main menu
    ASSERT_NE(mainMenu(), nullptr);
    tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kPracticeEntry));
    EXPECT_EQ(practiceResult(), "") << "the last game's result is not shown over the main menu";
}

TEST_F(FeedbackScenario, UnderThePauseDialogAPreviewedRowIsFaceDownAndTheClockStands) {
    boot();
    startChallenge();
    ASSERT_EQ(row(), rowOf('U'));
    const unsigned seconds = clockSeconds();
    tap(game()->getPauseButton()->convertToWorldSpace({2.0f, 2.0f}));
    ASSERT_EQ(menuStack(), Ids{MenuManager::kPauseMenu});
    EXPECT_EQ(row(), rowOf('D')) << "no free time to study the row";
    advance(3.0);
    EXPECT_EQ(clockSeconds(), seconds);
    tapEntry(1);  // "continue"
    EXPECT_EQ(row(), rowOf('U')) << "up again at once, for the play that goes on";
    EXPECT_EQ(game()->getGameStatus(), StatusPreview);

    // Paused by the desktop (minimised) and continued within a frame or two: the same.
    minimise();
    restore();
    ASSERT_EQ(menuStack(), Ids{MenuManager::kPauseMenu});
    EXPECT_EQ(row(), rowOf('D'));
    tapEntry(1);
    EXPECT_EQ(row(), rowOf('U'));

    // In play the row is the game's: a pause leaves it as it is.
    startPlay();
    tapRight();
    advance(2.5 * GameCard::kHalfTurn);
    const std::string partly = row();
    tap(game()->getPauseButton()->convertToWorldSpace({2.0f, 2.0f}));
    ASSERT_EQ(menuStack(), Ids{MenuManager::kPauseMenu});
    EXPECT_EQ(row(), partly);
    tapEntry(1);
    EXPECT_EQ(row(), partly);
    playRight();
    advance(GameScene::kEndOfLevelWait + 0.1);
    EXPECT_EQ(menuStack(), Ids{MenuManager::kNextLevelMenu}) << "the level plays to its end";
}
