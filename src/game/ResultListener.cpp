/*
 * Keeps the win count of the current game scene in one shared object that the static calls work
 * on. initialize binds it to a scene with both counts at 0, reset takes the target from that
 * scene's level, and checkResult counts correct taps up to it. While the target is still 0 the
 * first correct tap already wins, so reset has to run once the scene has its level and before taps
 * are counted. Without a listener, reset, checkResult and gameError do nothing.
 */
#include "game/ResultListener.h"

#include "game/GameScene.h"
#include "levels/Level.h"

ResultListener* ResultListener::mResultListener = nullptr;

void ResultListener::initialize(GameScene* scene) {
    if (mResultListener != nullptr) {
        // A scene built while another one still waited to run (two clicks in one frame): the
        // newest is the one that will run, and it hears its own taps.
        if (mResultListener->mGameScene != scene) {
            // Rebinding goes through init, so the counts of the former scene are dropped. A
            // repeated call for the same scene skips this and keeps its counts.
            mResultListener->init(scene);
        }
        return;
    }
    // Not autoreleased, unlike in create: the reference from new is the one mResultListener keeps,
    // and destroy gives it back.
    auto* listener = new ResultListener();
    if (!listener->init(scene)) {
        delete listener;
        return;
    }
    mResultListener = listener;
}

ResultListener* ResultListener::create(GameScene* scene) {
    auto* listener = new ResultListener();
    return engine::autoreleasedOrNull(listener, listener->init(scene));
}

bool ResultListener::init(GameScene* scene) {
    mGameScene = scene;
    mTargetCount = 0;
    mFoundCount = 0;
    return true;
}

void ResultListener::reset() {
    if (mResultListener == nullptr) {
        return;
    }
    GameScene* scene = mResultListener->mGameScene;
    // A scene that has no level yet leaves the target as it was; only the finds go back to 0.
    if (Level* level = scene != nullptr ? scene->getLevel() : nullptr) {
        mResultListener->mTargetCount = level->getDifficulty();
    }
    mResultListener->mFoundCount = 0;
}

void ResultListener::checkResult() {
    if (mResultListener == nullptr || mResultListener->mGameScene == nullptr) {
        return;
    }
    GameScene* scene = mResultListener->mGameScene;
    ++mResultListener->mFoundCount;
    scene->increaseCountTime();
    // The scene was called in between. Should destroy have run during that call, the pointer is
    // null and there is nothing left to compare. With a target of 3, the third correct tap makes 3
    // >= 3 and completes the game.
    if (mResultListener != nullptr && mResultListener->mFoundCount >= mResultListener->mTargetCount) {
        scene->gameComplete();
    }
}

void ResultListener::gameError() {
    if (mResultListener != nullptr && mResultListener->mGameScene != nullptr) {
        mResultListener->mGameScene->gameError();
    }
}

void ResultListener::destroy() {
    if (mResultListener != nullptr) {
        ResultListener* listener = mResultListener;
        // Cleared before the release, so code that runs during the release already finds no
        // listener.
        mResultListener = nullptr;
        listener->release();
    }
}

GameScene* ResultListener::boundScene() { return mResultListener != nullptr ? mResultListener->mGameScene : nullptr; }

std::uint32_t ResultListener::targetCount() { return mResultListener != nullptr ? mResultListener->mTargetCount : 0; }

std::uint32_t ResultListener::foundCount() { return mResultListener != nullptr ? mResultListener->mFoundCount : 0; }
