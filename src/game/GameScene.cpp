#include "game/GameScene.h"

#include "engine/core/Array.h"
#include "engine/scene/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "game/GameType.h"
#include "levels/Level.h"

GameScene* GameScene::create(GameType* gameType) {
    auto* scene = new GameScene();
    return engine::autoreleasedOrNull(scene, scene->init(gameType));
}

bool GameScene::init(GameType* gameType) {
    if (!Scene::init()) {
        return false;
    }
    setKeypadEnabled(true);
    setTouchEnabled(true);
    initComponentsGameScene();
    setGameType(gameType);
    mNextLevelId = 0;
    mActive = true;
    return true;
}

GameScene::~GameScene() {
    if (mLevel != nullptr) {
        mLevel->reset();
        mLevel->release();
    }
    if (mTaskList != nullptr) {
        mTaskList->release();
    }
    if (mGameType != nullptr) {
        mGameType->release();
    }
}

void GameScene::initComponentsGameScene() {
    for (int tag = kBackgroundLayer; tag <= kMenuLayer; ++tag) {
        addChild(engine::Node::create(), tag, tag);
    }
}

void GameScene::activateDelegates() {
    setActive(true);
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
    resumeSchedulerAndActions();
}

void GameScene::deactivateDelegates() {
    setActive(false);
    engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    pauseSchedulerAndActions();
}

void GameScene::registerWithTouchDispatcher() { activateDelegates(); }

void GameScene::addChildByTag(int tag, engine::Node* node) {
    engine::Node* layer = getChildByTag(tag);
    if (layer != nullptr && node != nullptr) {
        layer->addChild(node, 0);
    }
}

void GameScene::clearChildByTag(int tag) {
    engine::Node* layer = getChildByTag(tag);
    if (layer != nullptr) {
        layer->removeAllChildrenWithCleanup(false);
    }
}

Level* GameScene::getLevel() { return mLevel; }
void GameScene::setLevel(Level* level) { mLevel = level; }
std::uint32_t GameScene::getNextLevelId() { return mNextLevelId; }
void GameScene::setNextLevelId(std::uint32_t id) { mNextLevelId = id; }
std::uint32_t GameScene::getLevelScore() { return mLevelScore; }
void GameScene::setLevelScore(std::uint32_t score) { mLevelScore = score; }
std::uint32_t GameScene::getTotalScore() { return mTotalScore; }
void GameScene::setTotalScore(std::uint32_t score) { mTotalScore = score; }
engine::Array* GameScene::getTaskList() { return mTaskList; }
void GameScene::setTaskList(engine::Array* taskList) { mTaskList = taskList; }
GameStatus GameScene::getGameStatus() { return mGameStatus; }
void GameScene::setGameStatus(GameStatus status) { mGameStatus = status; }
bool GameScene::getActive() { return mActive; }
void GameScene::setActive(bool active) { mActive = active; }
GameType* GameScene::getGameType() { return mGameType; }

void GameScene::setGameType(GameType* gameType) { engine::setRetained(mGameType, gameType); }
