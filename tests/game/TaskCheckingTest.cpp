// What a tap on a grid card means: the k-th tap answers the k-th task card by face. Played on a
// real scene, with the task row read from the scene to tap right or wrong on purpose.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/GameCard.h"
#include "engine/core/Array.h"
#include "engine/graphics/Sprite.h"
#include "game/GameScene.h"
#include "game/GameType.h"
#include "game/PairResult.h"
#include "game/ResultListener.h"
#include "menus/MenuContainer.h"
#include "support/game/GameFixture.h"

namespace {

// Two faces are enough: a level with only the first makes every tap right, and one with both
// offers a wrong card too.
const std::string kApple = "faces/apple.png";
const std::string kMoon = "faces/moon.png";

class TaskCheckingTest : public GameFixture {
protected:
    // A challenge level of cols x rows cards with these faces and a task row of difficulty.
    GameScene* playLevel(unsigned cols, unsigned rows, unsigned difficulty, const std::vector<std::string>& faces,
                         unsigned time = 60, unsigned timeUp = 3) {
        // The level file has to be in place before the scene starts and loads it. The default 60
        // seconds outlast the waits in these tests, so a dialog that appears comes from a tap and
        // not from the clock.
        useLevelFiles({{"challenge/level_1.xml", levelFile(time, timeUp, cols, rows, difficulty, faces)}});
        GameScene* scene = playGameScene();
        // Moves past the preview into play, where taps count.
        startPlay();
        return scene;
    }
    void tap(GameCard* card) { tapAt(centreOf(card)); }
    std::vector<std::uint32_t> menusShown() const { return MenuContainer::all(); }
};

TEST_F(TaskCheckingTest, ARightFaceOnACardThatIsNotTheCopyCounts) {
    GameScene* scene = playLevel(2, 2, 2, {kApple});
    // The first task card was copied from the grid card at index 0; tap another of that face.
    GameCard* source = gridCard(scene, 0);
    // Leaving out the source card proves that the match goes by face, not by which card was
    // copied.
    GameCard* tapped = gridCardWithFace(scene, kApple, true, source);
    ASSERT_NE(tapped, nullptr);
    // Read just before the tap, with no time advanced in between, so the difference is the bonus
    // alone.
    const std::uint32_t before = scene->getCountTime();
    tap(tapped);

    EXPECT_EQ(PairResult::checkIndex(), 1u);
    EXPECT_EQ(ResultListener::foundCount(), 1u);
    EXPECT_TRUE(taskCard(scene, 0)->isTurnedUp()) << "the first task card turns face up";
    EXPECT_FALSE(taskCard(scene, 1)->isTurnedUp()) << "the second stays face down";
    EXPECT_TRUE(tapped->getYesSprite()->isVisible());
    EXPECT_FALSE(tapped->getTopSprite()->isVisible()) << "the mark replaces the face";
    EXPECT_EQ(timesPlayed("mfx/found.mp3"), 2) << "both cards burst";
    EXPECT_EQ(scene->getChildByTag(GameScene::kParticleLayer)->getChildrenCount(), 2u);
    EXPECT_EQ(scene->getCountTime(), before + 3) << "the bonus seconds";
    EXPECT_EQ(scene->getGameStatus(), StatusPlaying);
}

TEST_F(TaskCheckingTest, TheSameCardTappedTwiceCountsOnce) {
    // With a single face the second tap would also suit the second task card. Only the fact that
    // this card was already checked can stop it from counting.
    GameScene* scene = playLevel(2, 2, 2, {kApple});
    GameCard* card = gridCard(scene, 1);
    tap(card);
    advance(0.5);  // the task card's turn is over, nothing else changes
    tap(card);
    EXPECT_EQ(PairResult::checkIndex(), 1u);
    EXPECT_EQ(ResultListener::foundCount(), 1u);
    EXPECT_FALSE(taskCard(scene, 1)->isTurnedUp()) << "the next task card stays face down";
    EXPECT_EQ(timesPlayed("mfx/found.mp3"), 2);
}

TEST_F(TaskCheckingTest, AWrongFaceTurnsTheTaskCardShowsTheWrongMarkAndFails) {
    // One task card and two faces, so a card of the other face is wrong for the only task there
    // is.
    GameScene* scene = playLevel(2, 2, 1, {kApple, kMoon});
    const std::string wanted = taskCard(scene, 0)->getTop();
    GameCard* wrong = gridCardWithFace(scene, wanted, false);
    ASSERT_NE(wrong, nullptr);
    tap(wrong);
    EXPECT_EQ(scene->getGameStatus(), StatusFailed);
    EXPECT_TRUE(wrong->getNoSprite()->isVisible());
    EXPECT_FALSE(wrong->getYesSprite()->isVisible());
    EXPECT_EQ(timesPlayed("mfx/found.mp3"), 0);
    EXPECT_EQ(ResultListener::foundCount(), 0u);
    advance(0.5);
    EXPECT_TRUE(taskCard(scene, 0)->getTopSprite()->isVisible()) << "the task card shows the face that was wanted";

    // Taps no longer count.
    tap(gridCardWithFace(scene, wanted));
    // The wrong tap already used up the one answer, so the index stands at 1 although nothing was
    // found. The right card tapped afterwards must not move it.
    EXPECT_EQ(PairResult::checkIndex(), 1u);
    // 0.5 + 1.4 = 1.9 seconds since the wrong tap, then 2.1 after the next step, which brackets
    // the two-second wait.
    advance(1.4);
    EXPECT_TRUE(menusShown().empty()) << "not before two seconds";
    advance(0.2);
    EXPECT_EQ(menusShown(), (std::vector<std::uint32_t>{3})) << "the game-over dialog";
}

TEST_F(TaskCheckingTest, TheLastTaskCardWinsAndLaterTapsChangeNothing) {
    GameScene* scene = playLevel(2, 2, 2, {kApple});
    tap(gridCard(scene, 0));
    tap(gridCard(scene, 1));
    EXPECT_EQ(ResultListener::foundCount(), 2u);
    EXPECT_TRUE(scene->isLevelComplete());
    // A third card of the right face, so nothing but the finished task row can keep it from
    // counting.
    GameCard* late = gridCard(scene, 2);
    tap(late);
    EXPECT_EQ(PairResult::checkIndex(), 2u);
    EXPECT_FALSE(late->getYesSprite()->isVisible());
    EXPECT_FALSE(late->getNoSprite()->isVisible());
    EXPECT_EQ(timesPlayed("mfx/found.mp3"), 4) << "two finds, none for the late tap";
    // The status does not tell a won level from a running one; isLevelComplete does.
    EXPECT_EQ(scene->getGameStatus(), StatusPlaying) << "a won level stays in play";
    advance(2.0);
    EXPECT_EQ(menusShown(), (std::vector<std::uint32_t>{1})) << "level complete, more levels follow";
    EXPECT_EQ(timesPlayed("mfx/levelcomplete.mp3"), 1);
}

TEST_F(TaskCheckingTest, ATaskRowOfOneIsWonByTheFirstRightTap) {
    // The smallest row that can be won: the first find is also the last, so a single tap has to
    // reach the level-complete dialog.
    GameScene* scene = playLevel(3, 3, 1, {kApple});
    tap(gridCard(scene, 4));
    EXPECT_TRUE(scene->isLevelComplete());
    advance(2.0);
    EXPECT_EQ(menusShown(), (std::vector<std::uint32_t>{1}));
}

TEST_F(TaskCheckingTest, ALevelWithoutATaskRowCannotBeWon) {
    // With no task cards, zero found already equals zero wanted. That must not pass for a win,
    // neither at the start nor after a tap.
    GameScene* scene = playLevel(2, 2, 0, {kApple});
    ASSERT_EQ(scene->getTaskList()->count(), 0u);
    for (std::size_t i = 0; i < 4; ++i) {
        tap(gridCard(scene, i));
    }
    EXPECT_EQ(PairResult::checkIndex(), 0u);
    EXPECT_EQ(PairResult::checkedCards()->count(), 0u);
    EXPECT_FALSE(scene->isLevelComplete());
    EXPECT_EQ(timesPlayed("mfx/found.mp3"), 0);
    // Longer than the two seconds a won or failed level waits, and far short of the 60 on the
    // clock, so any dialog would have shown by now.
    advance(3.0);
    EXPECT_TRUE(menusShown().empty());
}

TEST_F(TaskCheckingTest, EachLevelStartsTheCheckerAfresh) {
    GameScene* scene = playLevel(2, 2, 2, {kApple});
    // One find first, so that the counts are above zero and the reset can be seen.
    tap(gridCard(scene, 0));
    ASSERT_EQ(PairResult::checkIndex(), 1u);
    // The checker and the listener keep their state in static members, which outlive a level.
    // Without a reset the replayed level would start at its second task card with one find to its
    // credit.
    scene->replay();
    EXPECT_EQ(PairResult::checkIndex(), 0u);
    EXPECT_EQ(PairResult::checkedCards()->count(), 0u);
    EXPECT_EQ(ResultListener::foundCount(), 0u);
    EXPECT_EQ(ResultListener::targetCount(), 2u);
    // The replay runs in the same scene, so the listener must still be bound to it after the
    // reset.
    EXPECT_EQ(ResultListener::boundScene(), scene);
}

}  // namespace
