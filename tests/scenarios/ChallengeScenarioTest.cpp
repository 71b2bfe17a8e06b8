// Challenge games played from the main menu, as a player plays them.

#include <gtest/gtest.h>

#include <vector>

#include "cards/GameCard.h"
#include "cards/Rectangle.h"
#include "cards/TiledSpriteButton.h"
#include "common/GlobalUtility.h"
#include "common/ScoreUtility.h"
#include "engine/core/Array.h"
#include "engine/graphics/Label.h"
#include "engine/menus/Menu.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderView.h"
#include "game/GameScene.h"
#include "levels/Level.h"
#include "menus/GameMenu.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "menus/MenuScene.h"
#include "menus/NextLevelMenu.h"
#include "support/scenario/ScenarioFixture.h"

namespace {
using Ids = std::vector<std::uint32_t>;

// Drives whole challenge games through simulated taps, keys and elapsed time, and checks the
// clock, the scores, the stack of dialogs and what the host was sent. Each test boots first and
// uses startChallenge to reach level 1 in its preview, then plays on through winLevel or single
// taps until a dialog comes up, whose entries are tapped by index. Time moves only as a test
// advances it, so a dialog that follows a win or a wrong tap can be expected only once the
// end-of-level wait has been run through. The later tests leave a level by pause, minimising or
// the back key, and change the screen's shape between levels.
class ChallengeScenario : public ScenarioFixture {
protected:
    // From the main menu's challenge entry to level 1 in preview.
    void startChallenge() {
        // A fatal assertion leaves only this helper, not the test that called it, and gtest
        // accepts one only in a function returning void.
        ASSERT_NE(mainMenu(), nullptr);
        tapNode(mainMenu()->getMenu()->getChildByTag(GameMenu::kChallengeEntry));
        ASSERT_NE(game(), nullptr) << "the challenge entry starts a game";
    }
    // Plays the level shown and waits out the two seconds after the last find.
    void winLevel() {
        // Needs a level in its preview, and leaves the dialog that follows the win on the stack.
        // The extra 0.1 s carries the time clearly past the wait instead of landing exactly on it.
        startPlay();
        playRight();
        advance(GameScene::kEndOfLevelWait + 0.1);
    }
    // A label that does not exist reads as "(none)", so the comparison fails with a readable text
    // and no null pointer is followed.
    std::string scoreText(engine::Label* label) { return label != nullptr ? label->getString() : "(none)"; }
};
}  // namespace

TEST_F(ChallengeScenario, ALevelWonScoresTenPerSecondShownAtTheWinningTapAndHandsTheTotalToTheHost) {
    boot();
    startChallenge();
    EXPECT_EQ(levelText(), "Level 1");
    EXPECT_EQ(clockSeconds(), game()->getLevel()->getTime()) << "the clock starts at the level's time";
    startPlay();
    playRight();
    // Read before any more time is advanced, so it holds the second shown at the winning tap,
    // which both the stopped clock and the score are measured against.
    const unsigned afterLastFind = clockSeconds();
    advance(1.0);
    EXPECT_TRUE(MenuContainer::isEmpty()) << "the dialog waits two seconds";
    // One second of the wait is already gone. With a wait of two seconds this adds 1.1, which
    // makes 2.1 in all, just past the moment the dialog is due.
    advance(GameScene::kEndOfLevelWait - 1.0 + 0.1);

    ASSERT_EQ(menuStack(), Ids{MenuManager::kNextLevelMenu});
    const unsigned left = clockSeconds();
    EXPECT_EQ(left, afterLastFind) << "the clock stopped at the winning tap";
    const std::uint32_t levelScore = game()->getLevelScore();
    // With 40 seconds showing at the last find, for example, the level is worth 400.
    EXPECT_EQ(levelScore, 10 * afterLastFind) << "ten points per second shown at the winning tap";
    EXPECT_EQ(game()->getTotalScore(), levelScore);
    // Comparing the whole list checks the count as well as the value: one win makes exactly one
    // submission.
    EXPECT_EQ(host.submitted, std::vector<std::int32_t>{static_cast<std::int32_t>(levelScore)});
    EXPECT_EQ(ScoreUtility::getScore(), static_cast<std::int32_t>(levelScore));

    auto* dialog = static_cast<NextLevelMenu*>(shownMenu());
    // The static_cast above checks nothing, so the pointer is matched with the registered dialog
    // before its labels are read.
    ASSERT_EQ(dialog, MenuManager::menuById(MenuManager::kNextLevelMenu));
    EXPECT_EQ(scoreText(dialog->getLevelScoreLabel()), "Level score: " + std::to_string(levelScore));
    EXPECT_EQ(scoreText(dialog->getTotalScoreLabel()), "Total score: " + std::to_string(levelScore));
    advance(3.0);
    EXPECT_EQ(clockSeconds(), left) << "the clock stays stopped";

    tapEntry(1);  // "next.level"
    EXPECT_TRUE(MenuContainer::isEmpty());
    EXPECT_EQ(levelText(), "Level 2");
    EXPECT_EQ(game()->getGameStatus(), StatusPreview);
    EXPECT_TRUE(game()->getActive());
    EXPECT_EQ(game()->getTotalScore(), levelScore) << "the total goes on";
}

TEST_F(ChallengeScenario, TheTwelveLevelsEndInTheLastDialogAndPlayAgainStartsOver) {
    boot();
    startChallenge();
    // The test keeps its own sum, so a level counted twice or dropped shows up at that level:
    // scores of 300 and 250 must give a total of 550.
    std::uint32_t total = 0;
    for (int level = 1; level <= 12; ++level) {
        SCOPED_TRACE(levelText());
        ASSERT_EQ(levelText(), "Level " + std::to_string(level));
        winLevel();
        // Read while the dialog is up, before the tap below starts the next level.
        total += game()->getLevelScore();
        EXPECT_EQ(game()->getTotalScore(), total);
        // Level 12 has no next level, so its dialog is left standing for the checks after the
        // loop.
        if (level < 12) {
            ASSERT_EQ(menuStack(), Ids{MenuManager::kNextLevelMenu});
            tapEntry(1);  // "next.level"
        }
    }
    ASSERT_EQ(menuStack(), Ids{MenuManager::kGameCompleteMenu});
    EXPECT_EQ(host.submitted.size(), 12u) << "a submission after every won level";
    EXPECT_EQ(host.submitted.back(), static_cast<std::int32_t>(total));
    auto* dialog = static_cast<NextLevelMenu*>(shownMenu());
    EXPECT_EQ(scoreText(dialog->getTotalScoreLabel()), "Total score: " + std::to_string(total));

    tapEntry(1);  // "play.again"
    EXPECT_TRUE(MenuContainer::isEmpty());
    EXPECT_EQ(levelText(), "Level 1");
    EXPECT_EQ(game()->getTotalScore(), 0u);
    EXPECT_EQ(game()->getNextLevelId(), 0u);
    EXPECT_EQ(ScoreUtility::getScore(), static_cast<std::int32_t>(total)) << "the host keeps the old total for now";
}

TEST_F(ChallengeScenario, AWrongTapLosesAndReplayPlaysTheSameLevelWithTheTotalKept) {
    boot();
    startChallenge();
    winLevel();
    // Taken after level 1 is won. Losing level 2 must add nothing to it, and the replay must start
    // from it.
    const std::uint32_t total = game()->getTotalScore();
    tapEntry(1);  // level 2
    startPlay();
    tapWrong();
    EXPECT_EQ(game()->getGameStatus(), StatusFailed);
    advance(1.0);
    EXPECT_TRUE(MenuContainer::isEmpty());
    advance(GameScene::kEndOfLevelWait - 1.0 + 0.1);
    ASSERT_EQ(menuStack(), Ids{MenuManager::kGameOverMenu});
    auto* dialog = static_cast<NextLevelMenu*>(shownMenu());
    // A lost level earns no score of its own, so this dialog has no such label and shows the total
    // alone.
    EXPECT_EQ(dialog->getLevelScoreLabel(), nullptr);
    EXPECT_EQ(scoreText(dialog->getTotalScoreLabel()), "Total score: " + std::to_string(total));

    tapEntry(1);  // "replay.level"
    EXPECT_TRUE(MenuContainer::isEmpty());
    EXPECT_EQ(levelText(), "Level 2");
    EXPECT_EQ(game()->getGameStatus(), StatusPreview);
    EXPECT_EQ(game()->getLevelScore(), 0u);
    EXPECT_EQ(game()->getTotalScore(), total);
    EXPECT_EQ(clockSeconds(), game()->getLevel()->getTime());
    // Twice the wait is long enough for an end-of-level dialog still pending from the lost try to
    // appear. The replay's preview uses up clock time meanwhile, so the level's time has to be
    // longer than this.
    advance(2 * GameScene::kEndOfLevelWait);
    EXPECT_TRUE(MenuContainer::isEmpty()) << "nothing of the lost level comes back";
    winLevel();
    EXPECT_EQ(menuStack(), Ids{MenuManager::kNextLevelMenu}) << "the replayed level can be won";
}

TEST_F(ChallengeScenario, TheClockRunningOutShowsGameOverAtZero) {
    boot();
    startChallenge();
    const unsigned start = game()->getLevel()->getTime();
    // Keeps the first stretch below longer than zero, with a second left to show at its end.
    ASSERT_GT(start, 1u);
    // From 30 seconds, for example, this runs 29.05 s and leaves 1 showing. The second after it
    // reaches 30.05 s and so zero. The 0.05 keeps both readings off the exact tick.
    advance(start - 1.0 + 0.05);
    EXPECT_EQ(clockSeconds(), 1u) << "the clock runs during the preview";
    EXPECT_TRUE(MenuContainer::isEmpty());
    advance(1.0);
    EXPECT_EQ(timeText(), "Time 0 : 00");
    EXPECT_EQ(menuStack(), Ids{MenuManager::kGameOverMenu});
    advance(5.0);
    EXPECT_EQ(timeText(), "Time 0 : 00") << "never below zero";
    EXPECT_EQ(menuStack(), Ids{MenuManager::kGameOverMenu}) << "shown once";
}

TEST_F(ChallengeScenario, PauseStopsTheClockUntilContinue) {
    boot();
    startChallenge();
    startPlay();
    advance(1.0);
    // Taken after a second of play, so the comparison is with a clock that is already running.
    const unsigned before = clockSeconds();
    // The pause button: the top right corner.
    tap(engine::Point(screen.width - 10.0f, screen.height - 10.0f));
    ASSERT_EQ(menuStack(), Ids{MenuManager::kPauseMenu});
    EXPECT_FALSE(game()->getActive());
    advance(10.0);
    EXPECT_EQ(clockSeconds(), before) << "no time passes under the pause dialog";

    tapEntry(1);  // "continue"
    EXPECT_TRUE(MenuContainer::isEmpty());
    EXPECT_TRUE(game()->getActive());
    advance(1.0);
    // Exactly one second is gone: the ten spent under the dialog are not made up for after
    // continuing.
    EXPECT_EQ(clockSeconds(), before - 1);
}

TEST_F(ChallengeScenario, MinimisedDuringALevelItComesBackPausedWithTheClockWhereItWas) {
    boot();
    startChallenge();
    advance(1.0);
    const unsigned before = clockSeconds();
    minimise();
    EXPECT_EQ(menuStack(), Ids{MenuManager::kPauseMenu});
    // Two things hold the game here: the director is paused while the window is minimised, and the
    // pause dialog stops the level. Restoring lifts only the first, so the clock must still stand
    // until "continue" is tapped.
    EXPECT_TRUE(engine::Director::getInstance()->isPaused());
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    advance(30.0, 0.25);
    restore();
    EXPECT_FALSE(engine::Director::getInstance()->isPaused());
    EXPECT_EQ(menuStack(), Ids{MenuManager::kPauseMenu}) << "the dialog is still up";
    advance(3.0);
    EXPECT_EQ(clockSeconds(), before);
    EXPECT_EQ(game()->getGameStatus(), StatusPreview);
    tapEntry(1);  // "continue"
    advance(1.0);
    EXPECT_EQ(clockSeconds(), before - 1);
}

TEST_F(ChallengeScenario, TheBackKeyFromADialogLeadsToTheMainMenuWhoseBackKeyEndsTheGame) {
    boot();
    startChallenge();
    tap(engine::Point(screen.width - 10.0f, screen.height - 10.0f));
    ASSERT_EQ(menuStack(), Ids{MenuManager::kPauseMenu});
    backKey();
    ASSERT_NE(mainMenu(), nullptr);
    EXPECT_TRUE(MenuContainer::isEmpty());
    EXPECT_EQ(shownMenu(), nullptr);
    EXPECT_TRUE(mainMenu()->getMenu()->isEnabled());
    // Longer than the end-of-level wait, so a dialog still pending from the abandoned level would
    // have had time to appear.
    advance(5.0);
    EXPECT_TRUE(MenuContainer::isEmpty()) << "nothing of the left level shows over the main menu";

    // Through "main.menu" of a dialog as well.
    startChallenge();
    tap(engine::Point(screen.width - 10.0f, screen.height - 10.0f));
    tapEntry(0);
    frame();
    ASSERT_NE(mainMenu(), nullptr);
    EXPECT_TRUE(MenuContainer::isEmpty());

    backKey();
    frame();
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
}

// A page turned during a level: the host offers the new shape at once, and the game keeps the
// level's layout until the next level starts, which is laid out for the new shape with every
// dialog and the top bar. An offer the host cannot honour yet waits for the level after.
TEST_F(ChallengeScenario, ANewShapeOfferedDuringALevelIsTakenWhenTheNextLevelStarts) {
    boot(480, 800);
    startChallenge();
    // Counts how often the host is asked, while honoured switches its answer from refusing to
    // accepting partway through the test.
    int asked = 0;
    bool honoured = false;
    // The callback below captures locals by reference, so it must be withdrawn even when an
    // assertion returns early. Declared after asked and honoured, this object is destroyed before
    // them.
    struct Withdraw {
        ~Withdraw() { GlobalUtility::offerNewShape(nullptr); }
    } withdraw;
    // The result tells the game whether the shape was taken: false keeps the offer for a later
    // level, true uses it up.
    GlobalUtility::offerNewShape([&] {
        ++asked;
        if (honoured) {
            // Narrower than the surface, so that the test's clicks still land on it.
            engine::RenderView::getInstance()->setFrameSize(400.0f, 800.0f);
            engine::Director::getInstance()->setContentScaleFactor(1.0f);
        }
        return honoured;
    });
    const engine::Point pauseAt = game()->getPauseButton()->getPosition();
    winLevel();
    EXPECT_EQ(asked, 0) << "not during the level";
    EXPECT_EQ(game()->getPauseButton()->getPosition().x, pauseAt.x);
    // Kept only to compare addresses, never followed: the same pointer means the dialogs were
    // kept, another one that they were rebuilt.
    MenuScene* oldDialog = shownMenu();

    tapEntry(1);  // "next.level", the host not ready
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(GlobalUtility::newShapeOffered()) << "the offer waits for the next level";
    EXPECT_FLOAT_EQ(GlobalUtility::screenWidth(), 480.0f);
    const std::uint32_t total = game()->getTotalScore();
    winLevel();
    EXPECT_EQ(shownMenu(), oldDialog) << "the same dialogs";

    honoured = true;
    tapEntry(1);  // "next.level"
    // One question for each level start since the offer: refused before level 2, accepted before
    // level 3.
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(GlobalUtility::newShapeOffered());
    EXPECT_FLOAT_EQ(GlobalUtility::screenWidth(), 400.0f);
    EXPECT_TRUE(MenuContainer::isEmpty());
    EXPECT_EQ(shownMenu(), nullptr) << "the old dialog is not left behind";
    EXPECT_TRUE(game()->getActive());
    EXPECT_EQ(levelText(), "Level 3");
    const std::uint32_t secondTotal = game()->getTotalScore();
    EXPECT_GT(secondTotal, total) << "the score goes on";
    TiledSpriteButton* pause = game()->getPauseButton();
    ASSERT_NE(pause, nullptr);
    // The button's position is its left edge, so position plus width must meet the right edge: a
    // button 50 wide would stand at 350.
    EXPECT_FLOAT_EQ(pause->getPosition().x + pause->getContentSize().width, 400.0f) << "the top bar is made anew";
    // Gathers the cards on the board and those of the task row, so one loop checks both against
    // the new width.
    std::vector<engine::Ref*> cards(game()->getLevel()->getCards()->begin(), game()->getLevel()->getCards()->end());
    cards.insert(cards.end(), game()->getTaskList()->begin(), game()->getTaskList()->end());
    for (engine::Ref* object : cards) {
        const engine::Rect box = static_cast<GameCard*>(object)->boundingBox();
        EXPECT_GE(box.getMinX(), 0.0f);
        EXPECT_LE(box.getMaxX(), 400.0f) << "every card inside the new width";
    }
    ASSERT_NE(MenuManager::backdrop(), nullptr);
    EXPECT_FLOAT_EQ(MenuManager::backdrop()->getContentSize().width, 400.0f) << "the dialogs are built again";

    // The new dialogs and the new pause button work.
    tapNode(pause);
    ASSERT_EQ(menuStack(), Ids{MenuManager::kPauseMenu});
    EXPECT_NE(shownMenu(), nullptr);
    tapEntry(1);  // "continue"
    EXPECT_TRUE(MenuContainer::isEmpty());
    winLevel();
    ASSERT_EQ(menuStack(), Ids{MenuManager::kNextLevelMenu});
    EXPECT_NE(shownMenu(), oldDialog);
    // Level 3 was begun in the old shape's game and won in the new one, so its score must be added
    // to the total carried across.
    EXPECT_EQ(game()->getTotalScore(), secondTotal + game()->getLevelScore());
    tapEntry(1);
    EXPECT_EQ(levelText(), "Level 4");
}
