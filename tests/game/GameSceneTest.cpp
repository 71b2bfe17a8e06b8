#include <gtest/gtest.h>

#include "cards/Button.h"
#include "engine/core/Array.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/actions/DelayTime.h"
#include "engine/scene/Director.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "game/GameScene.h"
#include "game/GameType.h"
#include "support/game/GameFixture.h"

namespace {
class GameSceneTest : public GameFixture {};
}  // namespace

TEST(GameType, FactoriesSetTheModeAndDifficulty) {
    GameType* challenge = GameType::createChallenge();
    EXPECT_EQ(challenge->getModeType(), ModeChallenge);
    EXPECT_EQ(challenge->getPracticeType(), PracticeEasy);
    GameType* practice = GameType::createPractice(PracticeHard);
    EXPECT_EQ(practice->getModeType(), ModePractice);
    EXPECT_EQ(practice->getPracticeType(), PracticeHard);
    engine::AutoreleasePool::getInstance()->drain();
}

TEST_F(GameSceneTest, StacksFiveEmptyLayersTaggedAndOrderedZeroToFour) {
    GameType* type = GameType::createPractice(PracticeNormal);
    GameScene* scene = GameScene::create(type);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getChildrenCount(), 5u);
    for (int tag = 0; tag <= 4; ++tag) {
        engine::Node* layer = scene->getChildren()[static_cast<std::size_t>(tag)];
        EXPECT_EQ(layer->getTag(), tag);
        EXPECT_EQ(layer->getZOrder(), tag);
        EXPECT_EQ(layer->getChildrenCount(), 0u);
    }
    EXPECT_EQ(scene->getGameType(), type);
    EXPECT_EQ(scene->getNextLevelId(), 0u);
    EXPECT_TRUE(scene->getActive());
    EXPECT_EQ(scene->getGameStatus(), StatusPreview);
    EXPECT_EQ(scene->getLevel(), nullptr);
    EXPECT_EQ(scene->getTaskList(), nullptr);
    EXPECT_TRUE(scene->isTouchEnabled());
    EXPECT_TRUE(scene->isKeypadEnabled());
    EXPECT_EQ(scene->touchAreas()->count(), 0u);
}

TEST_F(GameSceneTest, ChildLayersTakeNodesAndGiveThemUpWithoutCleanup) {
    GameScene* scene = runGameScene();
    engine::Node* node = engine::Node::create();
    node->retain();
    scene->addChildByTag(GameScene::kCardLayer, node);
    EXPECT_EQ(node->getParent(), scene->getChildByTag(GameScene::kCardLayer));
    EXPECT_EQ(node->getZOrder(), 0);
    EXPECT_EQ(node->getTag(), engine::Node::kInvalidTag);
    node->runAction(engine::DelayTime::create(5.0f));
    scene->clearChildByTag(GameScene::kCardLayer);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 1u) << "no cleanup: its actions are kept";
    scene->addChildByTag(99, node);  // no such layer
    EXPECT_EQ(node->getParent(), nullptr);
    node->release();
}

TEST_F(GameSceneTest, HoldsOneReferenceToItsGameType) {
    GameType* first = GameType::createChallenge();
    first->retain();
    GameScene* scene = GameScene::create(first);
    scene->retain();
    const unsigned held = first->getReferenceCount();
    GameType* second = GameType::createPractice(PracticeEasy);
    second->retain();
    scene->setGameType(second);
    EXPECT_EQ(first->getReferenceCount(), held - 1);
    EXPECT_EQ(scene->getGameType(), second);
    scene->setGameType(second);  // the same one again changes nothing
    const unsigned secondHeld = second->getReferenceCount();
    scene->release();
    engine::AutoreleasePool::getInstance()->drain();
    EXPECT_EQ(second->getReferenceCount(), secondHeld - 2) << "the scene's and the autorelease reference";
    first->release();
    second->release();
}

TEST_F(GameSceneTest, SwitchingOffLeavesTheDispatcherAndPausesOnlyTheSceneItself) {
    GameScene* scene = runGameScene();
    engine::TouchDispatcher* dispatcher = engine::Director::getInstance()->getTouchDispatcher();
    EXPECT_TRUE(dispatcher->isRegistered(scene)) << "entering the stage switches the scene on";
    engine::Node* card = engine::Node::create();
    scene->addChildByTag(GameScene::kCardLayer, card);
    scene->runAction(engine::DelayTime::create(1.0f));
    card->runAction(engine::DelayTime::create(1.0f));

    scene->deactivateDelegates();
    EXPECT_FALSE(scene->getActive());
    EXPECT_FALSE(dispatcher->isRegistered(scene));
    advance(1.5);
    EXPECT_EQ(scene->numberOfRunningActions(), 1u) << "the scene's own actions wait";
    EXPECT_EQ(card->numberOfRunningActions(), 0u) << "card animations go on";

    scene->activateDelegates();
    EXPECT_TRUE(scene->getActive());
    EXPECT_TRUE(dispatcher->isRegistered(scene));
    advance(1.1);
    EXPECT_EQ(scene->numberOfRunningActions(), 0u);
}

namespace {
// Hears touches without claiming them.
struct Bystander : engine::TouchDelegate {
    bool touchBegan(engine::Touch* /*touch*/) override {
        ++began;
        return false;
    }
    int began = 0;
};
}  // namespace

TEST_F(GameSceneTest, TheSceneTakesTouchesAtPriorityZeroAndSwallowsWhatItClaims) {
    GameScene* scene = runGameScene();
    Button* area = Button::create(nullptr, nullptr, engine::Size(50, 50));
    scene->registerTouchArea(area);
    Bystander ahead;  // a menu comes before the scene
    Bystander behind;
    engine::TouchDispatcher* dispatcher = engine::Director::getInstance()->getTouchDispatcher();
    dispatcher->addTargetedDelegate(&ahead, -1, false);
    dispatcher->addTargetedDelegate(&behind, 1, false);
    engine::Touch* touch = engine::Touch::create(1, engine::Point(10, 10));
    dispatcher->dispatch(engine::TouchPhase::Began, touch);
    EXPECT_EQ(ahead.began, 1);
    EXPECT_EQ(behind.began, 0) << "claimed at priority 0 and swallowed: a delegate at 1 never hears it";
    dispatcher->dispatch(engine::TouchPhase::Ended, touch);
    dispatcher->removeDelegate(&ahead);
    dispatcher->removeDelegate(&behind);
}
