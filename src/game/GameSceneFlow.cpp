// The game scene's clock and its way from level to level. In challenge mode a level runs
// against a countdown of whole seconds that gains the level's bonus with every correct tap; a
// won level scores ten points per second left, and the running total goes to the leaderboard.
// Practice has no clock and no score. Every level ends in a dialog of the menu manager, whose
// entries call nextLevel, replay, playAgain or gameMenu.
//
// A challenge run is reported to the host's progress history once, when it ends: at the last
// level's win, or when it is left for the main menu or the game is closed during it (a lost
// level tried again goes on with the same run). Practice levels are tallied by difficulty as they end.
//
// The countdown never goes below zero, so a level that starts at 0 seconds (a missing level
// file gives one) runs out at its first tick. The clock stops at the winning tap, and the
// level scores the seconds it showed then: the wait before the dialog costs nothing, and a
// won level can no longer run out of time.

#include <cstdio>

#include "common/FontUtility.h"
#include "common/ScoreUtility.h"
#include "common/SoundManager.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Array.h"
#include "game/GameScene.h"
#include "game/GameType.h"
#include "levels/Level.h"
#include "levels/Stage.h"
#include "menus/MenuManager.h"

namespace {
constexpr float kTick = 1.0f;
constexpr std::uint32_t kPointsPerSecond = 10;
}  // namespace

void GameScene::scheduleTimer(bool on) {
    if (on) {
        schedule(schedule_selector(GameScene::countDown), kTick);
    } else {
        unschedule(schedule_selector(GameScene::countDown));
    }
}

void GameScene::countDown(float /*dt*/) {
    if (mLeaving) {
        return;
    }
    if (mCountTime > 0) {
        --mCountTime;
    }
    timeFormatted(mCountTime);
    markClock(mCountTime, true);
    if (mCountTime == 0 && !mLevelComplete) {
        // A wrong card tapped before stays the reason; a time-out in play shows the row.
        if (mLevelOutcome == OutcomeNone && mGameStatus == StatusPlaying) {
            revealTaskRow();
        }
        endLevel(OutcomeTimeUp);
        // The tick goes on: the dialog switches the scene off, which pauses it.
        MenuManager::showMenu(MenuManager::kGameOverMenu);
    }
}

void GameScene::timeFormatted(std::uint32_t seconds) {
    const std::uint32_t minutes = (seconds / 60) % 60;
    char clock[32];
    std::snprintf(clock, sizeof clock, "%i : %.2i", static_cast<int>(minutes), static_cast<int>(seconds % 60));
    FontUtility::updateLabel(mTimeLabel, "time", clock);
    markClock(seconds, false);
}

void GameScene::updateTime() {
    scheduleTimer(false);
    timeFormatted(mCountTime);
    scheduleTimer(true);
}

void GameScene::increaseCountTime() {
    if (mGameType == nullptr || mGameType->getModeType() != ModeChallenge || mLevel == nullptr) {
        return;
    }
    mCountTime += mLevel->getTimeUp();
    updateTime();
}

void GameScene::gameComplete() {
    mLevelComplete = true;
    // The seconds shown at the winning tap are the level's score.
    scheduleTimer(false);
    endLevel(OutcomeWon);
    runAction(engine::Sequence::createWithTwoActions(
        engine::DelayTime::create(kEndOfLevelWait),
        engine::CallFunc::create(this, callfunc_selector(GameScene::showGameCompleteMenu))));
}

void GameScene::showGameCompleteMenu() {
    if (mLeaving) {
        return;
    }
    SoundManager::playSound(SoundManager::kLevelComplete);
    if (mGameType == nullptr || mGameType->getModeType() != ModeChallenge) {
        MenuManager::showMenu(MenuManager::kPracticeMenu);
        return;
    }
    calculateScore();
    if (hasNextLevel()) {
        MenuManager::showMenu(MenuManager::kNextLevelMenu);
        return;
    }
    endRun();
    MenuManager::showMenu(MenuManager::kGameCompleteMenu);
}

void GameScene::calculateScore() {
    scheduleTimer(false);
    mLevelScore = mCountTime * kPointsPerSecond;
    mTotalScore = mTotalScore + mLevelScore;
    ScoreUtility::setTotalScore(mTotalScore);
    ScoreUtility::setLevelSecondsLeft(mCountTime);
    ScoreUtility::submitScore();
}

bool GameScene::hasNextLevel() {
    engine::Array* levels = Stage::challengeItems();
    const auto count = static_cast<std::uint32_t>(levels != nullptr ? levels->count() : 0);
    // Without a catalogue the count is 0, and count - 1 would wrap round to "always another".
    if (count > 0 && mNextLevelId < count - 1) {
        ++mNextLevelId;
        return true;
    }
    return false;
}

void GameScene::gameError() {
    setGameStatus(StatusFailed);
    endLevel(OutcomeWrongCard);
    runAction(engine::Sequence::createWithTwoActions(
        engine::DelayTime::create(kEndOfLevelWait),
        engine::CallFunc::create(this, callfunc_selector(GameScene::showGameOverMenu))));
}

void GameScene::showGameOverMenu() {
    if (mLeaving) {
        return;
    }
    const bool practice = mGameType == nullptr || mGameType->getModeType() != ModeChallenge;
    MenuManager::showMenu(practice ? MenuManager::kPracticeMenu : MenuManager::kGameOverMenu);
}

void GameScene::nextLevel() { startLevel(); }

void GameScene::replay() {
    mLevelScore = 0;
    startLevel();
}

void GameScene::playAgain() {
    mRunOpen = true;
    mLevelReached = 0;
    mTotalScore = 0;
    mNextLevelId = 0;
    mLevelScore = 0;
    startLevel();
}

void GameScene::endRun() {
    if (!mRunOpen) {
        return;
    }
    mRunOpen = false;
    ScoreUtility::submitRun(mTotalScore, mLevelReached);
}

void GameScene::reportPracticeLevel(LevelOutcome outcome) {
    if (mGameType == nullptr || mGameType->getModeType() != ModePractice) {
        return;
    }
    ScoreUtility::submitPracticeLevel(mGameType->getPracticeType(), outcome == OutcomeWon);
}
