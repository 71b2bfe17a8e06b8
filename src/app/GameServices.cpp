/*
 * Runs each service's own initialize in a fixed order and later tears the services down through
 * their static pointers. Stopping resets what the last game left before it touches the services.
 * Each pointer released or deleted here is also set to null, so a repeated stop finds nothing left
 * in it to free.
 */
#include "app/GameServices.h"

#include "cards/SpriteUtility.h"
#include "common/GlobalUtility.h"
#include "common/ResourceContainer.h"
#include "common/ScoreUtility.h"
#include "common/SettingsManager.h"
#include "common/SoundManager.h"
#include "engine/core/Array.h"
#include "engine/core/Dictionary.h"
#include "game/GameScene.h"
#include "game/PairResult.h"
#include "game/ResultListener.h"
#include "levels/Stage.h"
#include "menus/GameMenu.h"
#include "menus/MenuManager.h"

namespace {
// For reference-counted objects: this gives up one reference, and the object lives on if something
// else still retains it. The pointer is taken by reference so that the null reaches the static
// itself.
template <typename T>
void releaseAndClear(T*& object) {
    if (object != nullptr) {
        object->release();
        object = nullptr;
    }
}

// For objects destroyed outright instead of released; delete accepts null, so no check is needed.
template <typename T>
void deleteAndClear(T*& object) {
    delete object;
    object = nullptr;
}
}  // namespace

void GameServices::start() {
    SettingsManager::initialize();
    GlobalUtility::initialize();
    SoundManager::initialize();
    ResourceContainer::initialize();
    MenuManager::initialize();
    Stage::initialize();
}

void GameServices::stop() {
    // What a game left behind.
    releaseAndClear(ResultListener::mResultListener);
    releaseAndClear(PairResult::mPairResult);
    GameScene::mSepPx = 0;
    GameScene::mSizeSprite = 0.0f;
    GameScene::mTaskCardHeight = 0.0f;
    SpriteUtility::currentPlist = nullptr;
    ScoreUtility::setTotalScore(0);
    // A host's offer of a new screen shape belongs to the game it was made to.
    GlobalUtility::offerNewShape(nullptr);
    releaseAndClear(GameMenu::mButtons);
    // The services, last started first.
    releaseAndClear(Stage::mChallengeItems);
    releaseAndClear(Stage::mPracticeItems);
    MenuManager::shutdown();
    releaseAndClear(ResourceContainer::mResources);
    releaseAndClear(SoundManager::mSounds);
    SoundManager::mIsPlaying = false;
    deleteAndClear(GlobalUtility::globalUtility);
    deleteAndClear(SettingsManager::mSettingsManager);
    releaseAndClear(SettingsManager::mSettings);
}
