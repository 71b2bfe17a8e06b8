// The clock, the scores and the way from level to level, over virtual time: the countdown and
// its bonus, the dialogs each ending leads to, and the decisions the game makes where the rules
// leave a gap (a clock that never goes below zero, a won level that cannot time out, waits that
// never reach a later level, a scene being left that does nothing more).

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "cards/GameCard.h"
#include "common/ScoreUtility.h"
#include "engine/backend/Backend.h"
#include "engine/core/Array.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/graphics/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/GameScene.h"
#include "game/GameType.h"
#include "levels/Level.h"
#include "menus/GameMenu.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "menus/MenuScene.h"
#include "support/game/GameFixture.h"

namespace {

const std::string kApple = "faces/apple.png";
const std::string kMoon = "faces/moon.png";
using Menus = std::vector<std::uint32_t>;

class LevelFlowTest : public GameFixture {
protected:
    // Challenge level 1 (and any other files given) of one face, so every tap is right, or of
    // two, so that a wrong one can be found.
    GameScene* playChallenge(unsigned time, unsigned timeUp, unsigned difficulty, bool twoFaces = false) {
        useLevelFiles({{"challenge/level_1.xml", levelFile(time, timeUp, 2, 2, difficulty,
                                                           twoFaces ? std::vector<std::string>{kApple, kMoon}
                                                                    : std::vector<std::string>{kApple})}});
        return playGameScene();
    }
    std::string clock(GameScene* scene) { return scene->getTimeLabel()->getString(); }
    void tap(GameCard* card) { tapAt(centreOf(card)); }
    void tapRight(GameScene* scene, std::size_t k) { tap(gridCardWithFace(scene, taskCard(scene, k)->getTop())); }
    void tapWrong(GameScene* scene, std::size_t k = 0) {
        tap(gridCardWithFace(scene, taskCard(scene, k)->getTop(), false));
    }
    // The dialog's own steps for its entries: the scene's operation, then the dialog goes.
    void choose(GameScene* scene, void (GameScene::*entry)()) {
        (scene->*entry)();
        MenuManager::hideMenu();
    }
    // The layer of the running scene, after the director has switched scenes.
    engine::Node* runningLayer() {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        return running != nullptr && running->getChildrenCount() > 0 ? running->getChildren()[0] : nullptr;
    }
};

TEST_F(LevelFlowTest, FiveSecondsRunDownOneByOneToTheGameOverDialog) {
    GameScene* scene = playChallenge(5, 3, 2);
    EXPECT_EQ(clock(scene), "Time 0 : 05") << "shown when the level is, in the preview";
    for (const char* expected : {"Time 0 : 04", "Time 0 : 03", "Time 0 : 02", "Time 0 : 01"}) {
        advance(0.98);
        EXPECT_NE(clock(scene), expected) << "not yet";
        advance(0.02);
        EXPECT_EQ(clock(scene), expected);
        EXPECT_TRUE(MenuContainer::isEmpty());
    }
    advance(1.0);
    EXPECT_EQ(clock(scene), "Time 0 : 00");
    EXPECT_EQ(MenuContainer::all(), Menus{3}) << "the game-over dialog comes with 0 : 00";
    EXPECT_EQ(scene->getChildByTag(GameScene::kMenuLayer)->getChildByTag(1), MenuManager::menuById(3))
        << "over this scene";
    EXPECT_FALSE(scene->getActive());
    advance(5.0);
    EXPECT_EQ(clock(scene), "Time 0 : 00") << "the dialog holds the clock";
}

TEST_F(LevelFlowTest, ALevelThatStartsAtZeroTimesOutAtItsFirstTickAndNeverGoesBelowZero) {
    GameScene* scene = playChallenge(0, 3, 2);
    EXPECT_EQ(clock(scene), "Time 0 : 00");
    advance(0.9);
    EXPECT_TRUE(MenuContainer::isEmpty()) << "no dialog before the first tick";
    advance(0.1);
    EXPECT_EQ(MenuContainer::all(), Menus{3});
    EXPECT_EQ(clock(scene), "Time 0 : 00");
    scene->countDown();  // a tick more, as if the scene were switched on again
    EXPECT_EQ(scene->getCountTime(), 0u) << "no wrap round to four billion seconds";
}

TEST_F(LevelFlowTest, AMissingLevelFileTimesOutAtOnce) {
    useLevelFiles({});
    GameScene* scene = playGameScene();
    EXPECT_EQ(scene->getLevel()->getCards()->count(), 0u) << "an empty board";
    advance(1.0);
    EXPECT_EQ(MenuContainer::all(), Menus{3});
    EXPECT_EQ(clock(scene), "Time 0 : 00");
}

TEST_F(LevelFlowTest, ABonusShowsAtOnceAndTheNextTickComesAFullSecondAfterTheTap) {
    GameScene* scene = playChallenge(10, 3, 2);
    startPlay();  // 0.4 s: the first tick is due 0.6 s from now
    ASSERT_EQ(scene->getCountTime(), 10u);
    tapRight(scene, 0);
    EXPECT_EQ(clock(scene), "Time 0 : 13");
    advance(0.95);
    EXPECT_EQ(scene->getCountTime(), 13u);
    advance(0.1);
    EXPECT_EQ(scene->getCountTime(), 12u);
}

TEST_F(LevelFlowTest, TheClockShowsMinutesModuloAnHour) {
    GameScene* scene = playChallenge(20, 3, 2);
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0, "Time 0 : 00"},    {65, "Time 1 : 05"},   {600, "Time 10 : 00"},        {3599, "Time 59 : 59"},
        {3600, "Time 0 : 00"}, {3725, "Time 2 : 05"}, {4294967295u, "Time 28 : 15"}};
    for (const auto& [seconds, text] : cases) {
        scene->timeFormatted(seconds);
        EXPECT_EQ(clock(scene), text) << seconds << " s";
    }
}

TEST_F(LevelFlowTest, AWonLevelScoresTenPerSecondShownAtTheWinningTap) {
    GameScene* scene = playChallenge(20, 0, 1);
    startPlay();
    tapRight(scene, 0);  // at 0.4 s, 20 s on the clock
    advance(1.9);
    EXPECT_TRUE(MenuContainer::isEmpty());
    EXPECT_EQ(scoresSubmitted, 0);
    EXPECT_EQ(clock(scene), "Time 0 : 20") << "the clock stopped at the winning tap";
    advance(0.1);  // 2.4 s: the wait is over
    EXPECT_EQ(MenuContainer::all(), Menus{1});
    EXPECT_EQ(scene->getLevelScore(), 200u) << "the seconds shown at the tap, not those left after the wait";
    EXPECT_EQ(scene->getTotalScore(), 200u);
    EXPECT_EQ(scoresSubmitted, 1);
    EXPECT_EQ(ScoreUtility::getScore(), 200) << "what the host reads back";
    EXPECT_EQ(scene->getNextLevelId(), 1u) << "the next level is lined up";
    advance(3.0);
    EXPECT_EQ(scene->getCountTime(), 20u);

    // The next level adds its own score to the total.
    useLevelFiles({{"challenge/level_2.xml", levelFile(30, 0, 2, 2, 1, {kApple})}});
    choose(scene, &GameScene::nextLevel);
    EXPECT_EQ(scene->getLevelLabel()->getString(), "Level 2");
    startPlay();
    tapRight(scene, 0);
    advance(2.0);
    EXPECT_EQ(scene->getLevelScore(), 300u);
    EXPECT_EQ(scene->getTotalScore(), 500u);
    EXPECT_EQ(ScoreUtility::getScore(), 500);
    EXPECT_EQ(scoresSubmitted, 2);
}

TEST_F(LevelFlowTest, TheLastSecondAtTheLastFindIsKeptThroughTheWait) {
    GameScene* scene = playChallenge(1, 0, 1);
    startPlay();
    tapRight(scene, 0);  // at 0.4 s, one second left
    advance(1.1);
    EXPECT_EQ(scene->getCountTime(), 1u) << "the clock stopped at the tap";
    EXPECT_TRUE(MenuContainer::isEmpty()) << "no game-over dialog for a won level";
    EXPECT_TRUE(scene->getActive());
    advance(0.9);
    EXPECT_EQ(MenuContainer::all(), Menus{1}) << "level complete, and only that";
    EXPECT_EQ(scene->getLevelScore(), 10u);
    EXPECT_EQ(timesPlayed("mfx/levelcomplete.mp3"), 1);
}

TEST_F(LevelFlowTest, AWaitOfOneLevelNeverReachesTheNext) {
    // A wrong tap, then the clock runs out before the wrong tap's dialog: the game-over dialog
    // shows once, and the replayed level does not get the old wait's dialog.
    GameScene* scene = playChallenge(2, 0, 1, true);
    startPlay();
    tapWrong(scene);  // at 0.4 s: the dialog would come at 2.4 s
    advance(1.6);     // 2.0 s: the clock runs out
    ASSERT_EQ(MenuContainer::all(), Menus{3});
    advance(3.0);
    EXPECT_EQ(MenuContainer::all(), Menus{3}) << "once";
    choose(scene, &GameScene::replay);
    EXPECT_TRUE(MenuContainer::isEmpty());
    advance(0.9);
    EXPECT_TRUE(MenuContainer::isEmpty()) << "the old wait is gone";
    EXPECT_EQ(scene->getGameStatus(), StatusPreview);
}

TEST_F(LevelFlowTest, AWrongTapIsReplayedWithTheSameLevelAndTotal) {
    GameScene* scene = playChallenge(60, 0, 1, true);
    scene->setTotalScore(500);
    scene->setLevelScore(70);
    startPlay();
    tapWrong(scene);
    EXPECT_EQ(scene->getGameStatus(), StatusFailed);
    advance(2.0);
    ASSERT_EQ(MenuContainer::all(), Menus{3});
    EXPECT_EQ(timesPlayed("mfx/levelcomplete.mp3"), 0);
    choose(scene, &GameScene::replay);
    EXPECT_EQ(scene->getNextLevelId(), 0u);
    EXPECT_EQ(scene->getTotalScore(), 500u);
    EXPECT_EQ(scene->getLevelScore(), 0u);
    EXPECT_EQ(scene->getGameStatus(), StatusPreview);
    EXPECT_EQ(clock(scene), "Time 1 : 00") << "the clock starts again";
    EXPECT_TRUE(scene->getActive());
}

TEST_F(LevelFlowTest, TheLastLevelLeadsToPlayAgainFromTheFirstWithNoTotal) {
    useLevelFiles({{"challenge/level_1.xml", levelFile(20, 0, 2, 2, 1, {kApple})},
                   {"challenge/level_12.xml", levelFile(20, 0, 2, 2, 1, {kApple})}});
    GameScene* scene = playGameScene();
    scene->setNextLevelId(11);
    scene->startLevel();
    EXPECT_EQ(scene->getLevelLabel()->getString(), "Level 12");
    startPlay();
    tapRight(scene, 0);
    advance(2.0);
    EXPECT_EQ(MenuContainer::all(), Menus{2}) << "the last challenge level is won";
    EXPECT_EQ(scene->getNextLevelId(), 11u);
    EXPECT_EQ(scene->getTotalScore(), 200u);
    choose(scene, &GameScene::playAgain);
    EXPECT_EQ(scene->getNextLevelId(), 0u);
    EXPECT_EQ(scene->getTotalScore(), 0u);
    EXPECT_EQ(scene->getLevelLabel()->getString(), "Level 1");
    EXPECT_EQ(ScoreUtility::getScore(), 200) << "the host keeps the old total until a level is won";
}

TEST_F(LevelFlowTest, PauseDuringTheWaitAfterAWrongTapDelaysTheDialog) {
    GameScene* scene = playChallenge(60, 0, 1, true);
    startPlay();
    tapWrong(scene);
    advance(1.0);
    scene->pauseMenu();
    EXPECT_EQ(MenuContainer::all(), Menus{0});
    advance(5.0);
    EXPECT_EQ(MenuContainer::all(), Menus{0});
    EXPECT_EQ(scene->getCountTime(), 59u) << "no time passes under the pause dialog";
    MenuManager::hideMenu();
    advance(0.9);
    EXPECT_TRUE(MenuContainer::isEmpty());
    advance(0.2);
    EXPECT_EQ(MenuContainer::all(), Menus{3});
}

struct PracticeCase {
    bool win;
    int levelCompleteSounds;
    friend std::ostream& operator<<(std::ostream& os, const PracticeCase& c) { return os << (c.win ? "won" : "lost"); }
};

class PracticeFlow : public LevelFlowTest, public testing::WithParamInterface<PracticeCase> {};

TEST_P(PracticeFlow, EitherEndLeadsToTheChooserAfterTwoSeconds) {
    useLevelFiles({{"practice/normal.xml", levelFile(5, 3, 2, 2, 1, {kApple, kMoon})}});
    GameScene* scene = playGameScene(GameType::createPractice(PracticeNormal));
    EXPECT_EQ(scene->getTimeLabel(), nullptr) << "no clock in practice";
    EXPECT_EQ(scene->getLevelLabel()->getString(), "Normal");
    startPlay();
    if (GetParam().win) {
        tapRight(scene, 0);
        EXPECT_EQ(scene->getCountTime(), 0u) << "no bonus without a clock";
    } else {
        tapWrong(scene);
    }
    advance(6.0 - 0.4 - 2.0);  // past the level file's five seconds: nothing runs out
    EXPECT_EQ(MenuContainer::all(), Menus{4});
    EXPECT_EQ(timesPlayed("mfx/levelcomplete.mp3"), GetParam().levelCompleteSounds);
    EXPECT_EQ(scene->getTotalScore(), 0u);
    EXPECT_EQ(scoresSubmitted, 0);
}

INSTANTIATE_TEST_SUITE_P(Ends, PracticeFlow, testing::Values(PracticeCase{true, 1}, PracticeCase{false, 0}),
                         [](const testing::TestParamInfo<PracticeCase>& p) {
                             return p.param.win ? std::string("Won") : std::string("Lost");
                         });

// Leaving in the very frame in which the clock runs out, or a wait ends: the director still
// steps the old scene's timers and actions in that frame, and nothing of it may reach the new
// main menu.
TEST_F(LevelFlowTest, TheBackKeyInTheFrameOfTheTimeOutShowsNoDialogOverTheMainMenu) {
    playChallenge(1, 0, 1);
    advance(0.9);
    engine::backend::Event back;
    back.type = engine::backend::Event::Type::BackKey;
    engine::Director::getInstance()->queueEvent(back);
    engine::Director::getInstance()->mainLoop(0.2);  // the tick falls due in this frame
    ASSERT_NE(dynamic_cast<GameMenu*>(runningLayer()), nullptr);
    EXPECT_TRUE(MenuContainer::isEmpty());
    EXPECT_EQ(MenuManager::menuById(3)->getParent(), nullptr) << "no game-over dialog anywhere";
    EXPECT_EQ(timesPlayed("mfx/pressbutton.mp3"), 1);
}

TEST_F(LevelFlowTest, TheMainMenuEntryInTheFrameTheWaitEndsShowsNoDialogOverTheMainMenu) {
    GameScene* scene = playChallenge(60, 0, 1, true);
    startPlay();
    tapWrong(scene);
    advance(1.9);
    scene->gameMenu();  // what the dialog's entry does, before the frame steps the wait
    engine::Director::getInstance()->mainLoop(0.2);
    ASSERT_NE(dynamic_cast<GameMenu*>(runningLayer()), nullptr);
    EXPECT_TRUE(MenuContainer::isEmpty());
    EXPECT_EQ(MenuManager::menuById(3)->getParent(), nullptr) << "no game-over dialog anywhere";
}

TEST_F(LevelFlowTest, LeavingGivesUpTheLevelTheRowAndTheGameType) {
    GameScene* scene = playChallenge(60, 3, 2);
    engine::AutoreleasePool::getInstance()->drain();
    scene->retain();
    GameType* type = scene->getGameType();
    type->retain();
    const unsigned held = type->getReferenceCount();
    startPlay();
    tapRight(scene, 0);
    pressBack();
    advance(1.0 / 60.0);
    ASSERT_NE(dynamic_cast<GameMenu*>(runningLayer()), nullptr);
    EXPECT_EQ(scene->getLevel(), nullptr);
    EXPECT_EQ(scene->getTaskList(), nullptr);
    EXPECT_EQ(scene->getGameType(), nullptr);
    EXPECT_EQ(type->getReferenceCount(), held - 1) << "the scene's reference went, once";
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    type->release();
    scene->release();  // the destructor finds nothing left to release a second time
}

TEST_F(LevelFlowTest, PlayingAndLeavingAgainLeavesNothingBehind) {
    useLevelFiles({{"challenge/level_1.xml", levelFile(60, 3, 3, 3, 3, {kApple, kMoon})}});
    auto playAndLeave = [this] {
        GameScene* scene = playGameScene();
        startPlay();
        tapRight(scene, 0);
        tapWrong(scene, 1);
        advance(2.5);
        pressBack();
        advance(0.5);
        engine::Director::getInstance()->purge();
        engine::AutoreleasePool::getInstance()->drain();
    };
    playAndLeave();  // the first time makes what lives for the whole process
    const std::size_t before = engine::Ref::liveObjectCount();
    playAndLeave();
    EXPECT_EQ(engine::Ref::liveObjectCount(), before);
}

}  // namespace
