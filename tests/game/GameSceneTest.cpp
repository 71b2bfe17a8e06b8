/*
 * Runs whole game scenes against the fixture's fake platform and checks them from outside, through
 * status, labels, touch areas and reference counts. The status follows the finger: a scene begins
 * in preview, goes to starting when a touch lands and to playing when it lifts, and a wrong tap in
 * play makes it failed. Most tests get a running scene from the fixture, send touches in screen
 * points and move time on with advance, since clock, animations and scene changes need time to
 * pass. The result listener, the checked cards, the open dialogs and the touch dispatcher are
 * shared by the process, so what a test adds there must be taken out again.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "cards/Button.h"
#include "cards/GameCard.h"
#include "cards/TiledSpriteButton.h"
#include "engine/actions/DelayTime.h"
#include "engine/core/Array.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/graphics/Label.h"
#include "engine/graphics/Sprite.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/GameScene.h"
#include "game/GameType.h"
#include "game/PairResult.h"
#include "game/ResultListener.h"
#include "levels/Level.h"
#include "menus/GameMenu.h"
#include "menus/MenuContainer.h"
#include "menus/MenuManager.h"
#include "support/game/GameFixture.h"

using engine::Point;
using engine::Size;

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
    // This test runs without the fixture, so it drains the pool itself. The two types are
    // autoreleased and not retained here, so neither pointer may be used after this call.
    engine::AutoreleasePool::getInstance()->drain();
}

TEST_F(GameSceneTest, StacksFiveLayersTaggedAndOrderedZeroToFourAndStartsTheFirstLevel) {
    GameType* type = GameType::createChallenge();
    GameScene* scene = GameScene::create(type);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getChildrenCount(), 5u);
    for (int tag = 0; tag <= 4; ++tag) {
        // The same number serves as child index, tag and z-order, so a layer added out of turn
        // fails even when its tag is right.
        engine::Node* layer = scene->getChildren()[static_cast<std::size_t>(tag)];
        EXPECT_EQ(layer->getTag(), tag);
        EXPECT_EQ(layer->getZOrder(), tag);
    }
    engine::Node* background = scene->getChildByTag(GameScene::kBackgroundLayer)->getChildren().at(0);
    EXPECT_EQ(background->getScaleX(), background->getScaleY()) << "its shape kept";
    // The rectangle takes the position as its lower left corner. With two opposite corners of the
    // 480 x 800 screen inside it, the whole screen is inside.
    const engine::Rect shown(background->getPosition(), background->getContentSize());
    EXPECT_TRUE(shown.containsPoint(Point(0, 0)) && shown.containsPoint(Point(480, 800))) << "covering the screen";
    EXPECT_FLOAT_EQ(shown.getMidX(), 240.0f) << "centred";
    EXPECT_FLOAT_EQ(shown.getMidY(), 400.0f);
    EXPECT_EQ(scene->getChildByTag(GameScene::kMenuLayer)->getChildrenCount(), 0u);
    EXPECT_EQ(scene->getGameType(), type);
    EXPECT_EQ(scene->getNextLevelId(), 0u);
    EXPECT_TRUE(scene->getActive());
    EXPECT_TRUE(scene->isTouchEnabled());
    EXPECT_TRUE(scene->isKeypadEnabled());

    // The first level, in its preview: level 1 is 2 x 3 cards with a row of 2.
    EXPECT_EQ(scene->getGameStatus(), StatusPreview);
    ASSERT_NE(scene->getLevel(), nullptr);
    EXPECT_EQ(scene->getLevel()->getId(), 0u);
    EXPECT_EQ(scene->getLevel()->getCards()->count(), 6u);
    EXPECT_EQ(scene->getTaskList()->count(), 2u);
    EXPECT_EQ(scene->touchAreas()->count(), 7u) << "the pause button and the six grid cards";
    EXPECT_EQ(scene->getLevelLabel()->getString(), "Level 1");
    EXPECT_EQ(scene->getTimeLabel()->getString(), "Time 0 : 20");
    EXPECT_EQ(scene->getCountTime(), 20u);
    // The listener's target equals the length of the task row, so a round of level 1 asks for two
    // finds.
    EXPECT_EQ(ResultListener::targetCount(), 2u);
    EXPECT_EQ(timesPlayed("mfx/levelstart.mp3"), 1);
    for (engine::Ref* card : *scene->getLevel()->getCards()) {
        EXPECT_FALSE(static_cast<GameCard*>(card)->getTopSprite()->isVisible()) << "the grid face down";
    }
}

TEST_F(GameSceneTest, TheTopBarHoldsThePauseButtonTopRightAndTheLabelsOnOneLine) {
    GameScene* scene = playGameScene();
    engine::Node* top = scene->getChildByTag(GameScene::kTopLayer);
    TiledSpriteButton* pause = scene->getPauseButton();
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->getContentSize(), Size(60, 60)) << "40 design units at 1.5";
    // Positions are lower left corners: 480 - 60 = 420 and 800 - 60 = 740 put the button flush in
    // the top right corner.
    EXPECT_EQ(pause->getPosition(), Point(420, 740));
    EXPECT_EQ(pause->getParent(), top);
    EXPECT_TRUE(scene->touchAreas()->containsObject(pause));
    engine::Label* level = scene->getLevelLabel();
    engine::Label* time = scene->getTimeLabel();
    EXPECT_EQ(level->getParent(), top);
    EXPECT_EQ(time->getParent(), top);
    EXPECT_FLOAT_EQ(level->getFontSize(), 15.0f);
    // The margin is 0.3 of the button's width, 18 points; the sizes are those of the labels'
    // first texts, the formats themselves, as the platform renders them.
    int levelWidth = 0;
    int levelHeight = 0;
    int timeWidth = 0;
    int timeHeight = 0;
    // The labels already read "Level 1" and "Time 0 : 20" by now, but they were placed by the size
    // of the unfilled formats. Measuring the current strings here would give other widths and fail
    // the comparison.
    FakePlatform::textPixelSize("Level %s", 15.0f, levelWidth, levelHeight);
    FakePlatform::textPixelSize("Time %s", 15.0f, timeWidth, timeHeight);
    EXPECT_EQ(level->getPosition(), Point(18, static_cast<float>(800 - 18 - levelHeight)));
    // The format text ends at x = 375, 45 points left of the button, whose left edge is at 420.
    // The y is shared with the level label, whose top edge lies 18 points below the top of the
    // screen.
    EXPECT_EQ(time->getPosition(), Point(static_cast<float>(420 - 45 - timeWidth), level->getPosition().y));
}

TEST_F(GameSceneTest, APracticeSceneShowsItsDifficultyAndNoClock) {
    GameScene* scene = playGameScene(GameType::createPractice(PracticeHard));
    EXPECT_EQ(scene->getTimeLabel(), nullptr);
    EXPECT_EQ(scene->getLevelLabel()->getString(), "Hard");
    EXPECT_EQ(scene->getLevel()->getId(), 2u);
    EXPECT_EQ(scene->getLevel()->getCards()->count(), 25u) << "hard.xml: 5 x 5";
    // A practice scene has a count of 0 from the start, which must not be taken for time run out:
    // after three seconds there is still no dialog.
    advance(3.0);
    EXPECT_EQ(scene->getCountTime(), 0u);
    EXPECT_TRUE(MenuContainer::isEmpty());

    // The chooser over a running scene keeps it: a new type and the next level.
    scene->setGameType(GameType::createPractice(PracticeEasy));
    // The type has to be set first, because nextLevel picks the level and the label text from the
    // type the scene holds at that moment.
    scene->nextLevel();
    EXPECT_EQ(scene->getLevelLabel()->getString(), "Easy");
    EXPECT_EQ(scene->getLevel()->getId(), 0u);
    EXPECT_EQ(scene->getGameStatus(), StatusPreview);
}

TEST_F(GameSceneTest, ChildLayersTakeNodesAndGiveThemUpWithoutCleanup) {
    GameScene* scene = runGameScene();
    engine::Node* node = engine::Node::create();
    // Clearing the layer drops the layer's reference; the test's own keeps the node valid for the
    // checks that follow, until the release at the end.
    node->retain();
    scene->addChildByTag(GameScene::kCardLayer, node);
    EXPECT_EQ(node->getParent(), scene->getChildByTag(GameScene::kCardLayer));
    // The tag passed to addChildByTag picks the layer and is not given to the node, which keeps
    // its default tag and z-order.
    EXPECT_EQ(node->getZOrder(), 0);
    EXPECT_EQ(node->getTag(), engine::Node::kInvalidTag);
    // No time is advanced in this test, so the action cannot finish by itself; if it were missing
    // below, the clearing would have removed it.
    node->runAction(engine::DelayTime::create(5.0f));
    scene->clearChildByTag(GameScene::kCardLayer);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 1u) << "no cleanup: its actions are kept";
    scene->addChildByTag(99, node);  // no such layer
    EXPECT_EQ(node->getParent(), nullptr);
    node->release();
}

TEST_F(GameSceneTest, AGameSceneMadeWhileAnotherWaitsToRunBindsTheResultListenerToItself) {
    // Two clicks in one frame make two scenes before either runs; the second replaces the first.
    GameScene* dropped = GameScene::create(GameType::createChallenge());
    dropped->retain();
    // Binding happens in create, before the scene ever runs, which is why two scenes made in one
    // frame compete for the listener.
    ASSERT_EQ(ResultListener::boundScene(), dropped);
    GameScene* kept = GameScene::create(GameType::createChallenge());
    kept->retain();
    EXPECT_EQ(ResultListener::boundScene(), kept);
    EXPECT_EQ(ResultListener::foundCount(), 0u);
    // The drain takes the pool's references first, so each release below drops the last one and
    // really destroys its scene.
    engine::AutoreleasePool::getInstance()->drain();
    dropped->release();
    EXPECT_EQ(ResultListener::boundScene(), kept) << "dropping the first leaves the second's listener alone";
    kept->release();
    EXPECT_EQ(ResultListener::boundScene(), nullptr) << "and the listener goes with its own scene";
}

TEST_F(GameSceneTest, HoldsOneReferenceToItsGameType) {
    GameType* first = GameType::createChallenge();
    first->retain();
    GameScene* scene = GameScene::create(first);
    scene->retain();
    // The count is read while the scene holds the type, and the pool is not drained before the
    // next check, so the fall by one can only be the scene letting go.
    const unsigned held = first->getReferenceCount();
    GameType* second = GameType::createPractice(PracticeEasy);
    second->retain();
    scene->setGameType(second);
    EXPECT_EQ(first->getReferenceCount(), held - 1);
    EXPECT_EQ(scene->getGameType(), second);
    scene->setGameType(second);  // the same one again changes nothing
    const unsigned secondHeld = second->getReferenceCount();
    scene->release();
    // The release gave up the test's reference to the scene; the drain gives up the pool's, which
    // destroys the scene and with it its hold on the type. The second type goes from three
    // references (test, pool, scene) to the test's one.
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
    // Both actions last one second, one on the scene and one on a node inside its card layer, so
    // the same wait shows which of the two is paused.
    scene->runAction(engine::DelayTime::create(1.0f));
    card->runAction(engine::DelayTime::create(1.0f));

    scene->deactivateDelegates();
    EXPECT_FALSE(scene->getActive());
    EXPECT_FALSE(dispatcher->isRegistered(scene));
    // Longer than the one-second actions, so an action still running afterwards must have been
    // paused.
    advance(1.5);
    EXPECT_EQ(scene->numberOfRunningActions(), 1u) << "the scene's own actions wait";
    EXPECT_EQ(card->numberOfRunningActions(), 0u) << "card animations go on";

    scene->activateDelegates();
    EXPECT_TRUE(scene->getActive());
    EXPECT_TRUE(dispatcher->isRegistered(scene));
    // Time spent switched off does not count: the scene's action still has its full second to run,
    // and 1.1 seconds just cover it.
    advance(1.1);
    EXPECT_EQ(scene->numberOfRunningActions(), 0u);
}

namespace {
// Hears touches without claiming them.
struct Bystander : engine::TouchDelegate {
    // Returning false leaves the touch to the delegates after this one, so the counter shows how
    // far a touch travelled.
    bool touchBegan(engine::Touch* /*touch*/) override {
        ++began;
        return false;
    }
    int began = 0;
};
}  // namespace

TEST_F(GameSceneTest, TheSceneTakesTouchesAtPriorityZeroAndSwallowsWhatItClaims) {
    GameScene* scene = runGameScene();
    // The button has no images and is never moved, so its 50 x 50 area starts at the origin and
    // holds the touch at (10, 10).
    Button* area = Button::create(nullptr, nullptr, engine::Size(50, 50));
    scene->registerTouchArea(area);
    Bystander ahead;  // a menu comes before the scene
    Bystander behind;
    engine::TouchDispatcher* dispatcher = engine::Director::getInstance()->getTouchDispatcher();
    // A lower number hears a touch earlier. Neither bystander swallows, so only the scene between
    // them can stop the touch.
    dispatcher->addTargetedDelegate(&ahead, -1, false);
    dispatcher->addTargetedDelegate(&behind, 1, false);
    engine::Touch* touch = engine::Touch::create(1, engine::Point(10, 10));
    dispatcher->dispatch(engine::TouchPhase::Began, touch);
    EXPECT_EQ(ahead.began, 1);
    EXPECT_EQ(behind.began, 0) << "claimed at priority 0 and swallowed: a delegate at 1 never hears it";
    dispatcher->dispatch(engine::TouchPhase::Ended, touch);
    // Both delegates live on the stack; left registered, they would leave the dispatcher with
    // pointers to dead objects.
    dispatcher->removeDelegate(&ahead);
    dispatcher->removeDelegate(&behind);
}

TEST_F(GameSceneTest, TheTouchThatStartsPlayIsNoTapEvenOnACard) {
    GameScene* scene = playGameScene();
    GameCard* card = gridCard(scene, 0);
    touchDownAt(centreOf(card));
    EXPECT_EQ(scene->getGameStatus(), StatusStarting);
    touchUpAt(centreOf(card));
    EXPECT_EQ(scene->getGameStatus(), StatusPlaying);
    EXPECT_EQ(PairResult::checkedCards()->count(), 0u) << "the card under the finger is not tapped";
    // Gives the turning animations time to end before the faces are looked at.
    advance(0.4);
    for (engine::Ref* object : *scene->getTaskList()) {
        EXPECT_FALSE(static_cast<GameCard*>(object)->isTurnedUp()) << "the task row turned face down";
    }
    for (engine::Ref* object : *scene->getLevel()->getCards()) {
        EXPECT_TRUE(static_cast<GameCard*>(object)->getTopSprite()->isVisible()) << "the grid face up";
    }
    EXPECT_EQ(timesPlayed("mfx/presscard.mp3"), 0) << "the grid turns silently";
    // The same point that was ignored as the starting touch now counts, so it was the status and
    // not the place that made the difference.
    tapAt(centreOf(card));
    EXPECT_EQ(PairResult::checkedCards()->count(), 1u) << "now taps count";
}

TEST_F(GameSceneTest, ATouchOnEmptySpaceStartsPlayInThePreviewAndIsNotClaimedDuringPlay) {
    GameScene* scene = playGameScene();
    Bystander behind;
    engine::TouchDispatcher* dispatcher = engine::Director::getInstance()->getTouchDispatcher();
    dispatcher->addTargetedDelegate(&behind, 1, false);
    // Two points from the left edge and well below the pause button, which begins at y = 740: no
    // card or button lies here.
    const Point empty(2, 400);
    tapAt(empty);
    EXPECT_EQ(scene->getGameStatus(), StatusPlaying);
    EXPECT_EQ(behind.began, 0) << "the starting touch is claimed wherever it lies";
    tapAt(empty);
    EXPECT_EQ(behind.began, 1) << "in play the scene lets a touch on empty space go";
    dispatcher->removeDelegate(&behind);
}

TEST_F(GameSceneTest, ThePauseButtonInThePreviewPausesWithoutStartingTheGame) {
    GameScene* scene = playGameScene();
    // From the button's corner and size: 420 + 60 / 2 = 450 and 740 + 60 / 2 = 770.
    const Point button(450, 770);  // the pause button's centre
    tapAt(button);
    EXPECT_EQ(MenuContainer::all(), std::vector<std::uint32_t>{MenuManager::kPauseMenu});
    EXPECT_EQ(scene->getGameStatus(), StatusPreview);
    EXPECT_FALSE(scene->getActive());
    EXPECT_FALSE(engine::Director::getInstance()->getTouchDispatcher()->isRegistered(scene));
    advance(3.0);
    EXPECT_EQ(scene->getCountTime(), 20u) << "no time passes under a dialog";
    MenuManager::hideMenu();
    EXPECT_TRUE(scene->getActive());
    // The clock runs in the preview too: no touch has started play, yet one second takes the count
    // from 20 to 19.
    advance(1.0);
    EXPECT_EQ(scene->getCountTime(), 19u);
}

struct BackCase {
    const char* what;
    int situation;  // 0 preview, 1 the wait after a wrong tap, 2 under the pause dialog
    // Lets the test framework print a failing case by its description.
    friend std::ostream& operator<<(std::ostream& os, const BackCase& c) { return os << c.what; }
};

class BackKey : public GameFixture, public testing::WithParamInterface<BackCase> {};

TEST_P(BackKey, ReturnsToTheMainMenuInEveryStatus) {
    // One task card and two faces, so that the grid can also hold a card that does not match; the
    // wrong tap below needs one.
    useLevelFiles({{"challenge/level_1.xml", levelFile(60, 3, 2, 2, 1, {"faces/apple.png", "faces/moon.png"})}});
    GameScene* scene = playGameScene();
    if (GetParam().situation == 1) {
        startPlay();
        // The last argument asks for a card whose face differs from the task card's; tapping it
        // fails the round at once.
        tapAt(centreOf(gridCardWithFace(scene, taskCard(scene, 0)->getTop(), false)));
        ASSERT_EQ(scene->getGameStatus(), StatusFailed);
        advance(1.0);
    } else if (GetParam().situation == 2) {
        scene->pauseMenu();
    }
    pressBack();
    EXPECT_EQ(timesPlayed("mfx/pressbutton.mp3"), 1);
    EXPECT_TRUE(scene->isLeaving());
    // The key marks the scene as leaving straight away, but the main menu is looked for only after
    // one more frame, when the director has changed scenes.
    advance(1.0 / 60.0);
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_NE(dynamic_cast<GameMenu*>(running->getChildren().at(0)), nullptr) << GetParam().what;
    // Long enough for anything the old scene still had waiting, such as what follows a failed
    // round, to show itself if it had survived.
    advance(3.0);
    EXPECT_TRUE(MenuContainer::isEmpty()) << "nothing of the old scene shows over the main menu";
}

INSTANTIATE_TEST_SUITE_P(Situations, BackKey,
                         testing::Values(BackCase{"preview", 0}, BackCase{"failed wait", 1}, BackCase{"paused", 2}),
                         [](const testing::TestParamInfo<BackCase>& p) { return std::to_string(p.index); });

TEST_F(GameSceneTest, ATouchLostUnderADialogStartsNothingAndTheNextTouchIsTheFirstAgain) {
    GameScene* scene = playGameScene();
    const Point empty(2, 400);
    touchDownAt(empty);
    ASSERT_EQ(scene->getGameStatus(), StatusStarting);
    MenuManager::showMenu(MenuManager::kPauseMenu);  // as when the application goes to the background
    touchUpAt(empty);                                // the scene has left the dispatcher: this end never reaches it
    MenuManager::hideMenu();
    // The status went to starting when the finger landed. With its end lost, nothing else could
    // finish that step, so the scene has to fall back to preview by itself.
    EXPECT_EQ(scene->getGameStatus(), StatusPreview) << "no touch that could start play is down";
    // The pause button is tried before empty space because it shows the difference: it must act as
    // a button on a first touch and not complete the start that was lost.
    tapAt(Point(450, 770));  // the pause button
    EXPECT_EQ(MenuContainer::all(), std::vector<std::uint32_t>{MenuManager::kPauseMenu});
    EXPECT_EQ(scene->getGameStatus(), StatusPreview) << "the pause button starts no game";
    MenuManager::hideMenu();
    tapAt(empty);
    EXPECT_EQ(scene->getGameStatus(), StatusPlaying) << "a touch on empty space starts play again";
}

TEST_F(GameSceneTest, ThePauseButtonHeldWhenADialogComesLooksAtRestAgain) {
    GameScene* scene = playGameScene();
    startPlay();
    TiledSpriteButton* pause = scene->getPauseButton();
    touchDownAt(Point(450, 770));
    // The button shows its state by which of its two images is its child, so the parent pointers
    // tell pressed from released.
    ASSERT_EQ(pause->getSelectedImage()->getParent(), pause) << "pressed";
    MenuManager::showMenu(MenuManager::kGameOverMenu);  // as when the clock runs out under the finger
    touchUpAt(Point(450, 770));                         // never reaches the scene
    // Checked while the dialog is still open: the button is let go when the scene is switched off,
    // not when it comes back.
    EXPECT_EQ(pause->getNormalImage()->getParent(), pause) << "the lost touch no longer holds it down";
    EXPECT_EQ(pause->getSelectedImage()->getParent(), nullptr);
    EXPECT_EQ(scene->currentArea(), nullptr);
    MenuManager::hideMenu();
}
