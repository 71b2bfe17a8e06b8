/*
 * Drives the director as a host would: events are queued, mainLoop runs one frame with a chosen
 * time step, and the outcome is read from layers that record what reached them. The director is a
 * singleton, so whatever a test leaves set on it can be met by the next one; that is why tests
 * call purge, undo pauses or work inside an EngineContext. Layers are autoreleased and then kept
 * alive by their scene, so a raw layer pointer is good just as long as that scene lives. The
 * DirectorIdle tests cover the other half of the host's loop: asking how long it may sleep and
 * handing the slept time back through passIdleTime.
 */
#include <gtest/gtest.h>

#include "engine/actions/DelayTime.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/TextureCache.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/EngineContext.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderView.h"
#include "engine/scene/Scene.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Platform.h"
#include "support/engine/FakePlatform.h"

#include <functional>
#include <limits>

using engine::Director;
using engine::Layer;
using engine::Point;
using engine::Scene;
using engine::Size;
using engine::backend::Event;

namespace {
// Records input instead of acting on it, so a test can compare counts and positions after a frame.
// Tests that need other behaviour derive from it and keep the recording.
class InputLayer : public Layer {
public:
    // init comes before the switches, and autorelease comes last: the caller gets a pointer it
    // does not own, and has to add the layer to a scene or retain it before the pool is drained.
    static InputLayer* create() {
        auto* layer = new InputLayer();
        layer->init();
        layer->setTouchEnabled(true);
        layer->setKeypadEnabled(true);
        layer->autorelease();
        return layer;
    }
    // Returning true claims the touch, which is what makes the matching touchEnded arrive here.
    bool touchBegan(engine::Touch* touch) override {
        began.push_back(touch->getLocation());
        return true;
    }
    void touchEnded(engine::Touch* touch) override { ended.push_back(touch->getLocation()); }
    void keyBackClicked() override { ++backKeys; }
    // Counts firings, not time: the step is ignored, so one long frame and one short frame weigh
    // the same.
    void tick(float /*dt*/) { ++ticks; }
    std::vector<Point> began, ended;
    int backKeys = 0;
    int ticks = 0;
};

// Adding the layer gives it an owner, so it outlasts the next drain of the autorelease pool. The
// scene in turn needs the director to take it.
Scene* sceneWith(Layer* layer) {
    Scene* scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

// x and y are pixels of the view counted from its top left corner, not layout points. The
// remaining fields keep their defaults, so a began and an ended event built here agree in them and
// form one touch.
Event touchEvent(Event::Type type, float x, float y) {
    Event event;
    event.type = type;
    event.x = x;
    event.y = y;
    return event;
}

// The test that uses it passes it to nobody: constructing it is enough for the director's
// background and foreground events to reach it, so it has to be alive while the frame runs.
class RecordingApplication : public engine::Application {
public:
    bool launch() override { return true; }
    void enterBackground() override { log.push_back("background"); }
    void enterForeground() override { log.push_back("foreground"); }
    std::vector<std::string> log;
};
}  // namespace

TEST(Director, TouchesArriveInWorldPointsWithYFlippedAndScaled) {
    Director* director = Director::getInstance();
    director->setContentScaleFactor(2.0f);  // 480 x 800 pixels in the view = 240 x 400 points
    InputLayer* layer = InputLayer::create();
    director->runWithScene(sceneWith(layer));
    // 20 / 2 = 10 across; 780 pixels down in a view 800 high leaves 20 above the bottom, and 20 /
    // 2 = 10 points up.
    director->queueEvent(touchEvent(Event::Type::TouchBegan, 20, 780));
    // The top edge of the view: y is (800 - 0) / 2 = 400 points, the full height, and x is 40 / 2
    // = 20.
    director->queueEvent(touchEvent(Event::Type::TouchEnded, 40, 0));
    // One frame hands out both queued events in their order.
    director->mainLoop(1.0 / 60);
    ASSERT_EQ(layer->began.size(), 1u);
    EXPECT_EQ(layer->began[0], Point(10, 10));
    ASSERT_EQ(layer->ended.size(), 1u);
    EXPECT_EQ(layer->ended[0], Point(20, 400));
    director->purge();
}

// A page turned during a level: the same points fitted into a surface of another size. The
// pictures keep their pixels per point; touches and drawing follow the surface.
TEST(Director, ASurfaceScaleOfItsOwnFitsTheSamePointsIntoAnotherSurface) {
    FakePlatform platform;
    // Declared after the platform so that it is destroyed first, while the platform its textures
    // came from still exists.
    engine::EngineContext context(&platform);
    engine::FileUtils::getInstance()->setAssetsRoot("/assets");
    platform.setTextureSize("card.png", 128, 128);
    // At 3 pixels a point this is 1170 / 3 = 390 by 2532 / 3 = 844 points.
    engine::RenderView::getInstance()->setFrameSize(1170.0f, 2532.0f);
    Director* director = Director::getInstance();
    director->setContentScaleFactor(3.0f);
    ASSERT_EQ(director->getWinSize(), Size(390, 844));

    // The same 390 x 844 points in a 180 x 390 point box at 3 pixels a point.
    engine::RenderView::getInstance()->setFrameSize(540.0f, 1170.0f);
    // The scale is taken from the height, about 1.386 pixels a point, so the height comes back as
    // 844. The width becomes 540 / 1.386, about 389.5 points, hence the tolerance of one point on
    // 390.
    director->setSurfaceScale(1170.0f / 844.0f);
    EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 3.0f) << "the pictures' pixels per point stay";
    EXPECT_FLOAT_EQ(director->getWinSize().height, 844.0f);
    EXPECT_NEAR(director->getWinSize().width, 390.0f, 1.0f);

    InputLayer* layer = InputLayer::create();
    engine::Sprite* sprite = engine::Sprite::create("card.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint(Point(0, 0));
    layer->addChild(sprite);
    director->runWithScene(sceneWith(layer));
    // y = 1170 is the bottom edge of the surface in pixels, which flips to 0 in points.
    director->queueEvent(touchEvent(Event::Type::TouchBegan, 0, 1170));
    director->mainLoop(1.0 / 60);
    ASSERT_EQ(layer->began.size(), 1u);
    EXPECT_EQ(layer->began[0], Point(0, 0)) << "the surface's corner is the layout's corner";
    ASSERT_FALSE(platform.draws().empty());
    const auto& draw = platform.draws().back();
    const float scale = 1170.0f / 844.0f;
    EXPECT_FLOAT_EQ(draw.src.w, 128.0f) << "the whole picture, as it was made";
    // Two scales work together: 128 texture pixels at 3 a point make about 42.67 points, and at
    // 1.386 surface pixels a point these cover about 59.1 pixels. Using the content scale for both
    // steps would give 128 again.
    EXPECT_FLOAT_EQ(draw.dst.w, 128.0f / 3.0f * scale) << "drawn at the surface's pixels per point";

    // Zero is a switch, not a size: the getter then answers with the scale in effect, 3, and not
    // with the stored 0.
    director->setSurfaceScale(0.0f);
    EXPECT_FLOAT_EQ(director->getSurfaceScale(), 3.0f) << "0 follows the content scale factor again";
}

TEST(Director, ReplaceSceneTakesEffectDuringTheNextFrame) {
    Director* director = Director::getInstance();
    InputLayer* first = InputLayer::create();
    InputLayer* second = InputLayer::create();
    first->retain();  // looked at after its scene is gone
    Scene* firstScene = sceneWith(first);
    Scene* secondScene = sceneWith(second);
    director->runWithScene(firstScene);
    // The switch is just noted here. That lets game code ask for it from inside a handler of the
    // old scene without pulling that scene away under itself.
    director->replaceScene(secondScene);
    EXPECT_EQ(director->getRunningScene(), firstScene) << "until the next frame the old scene runs";
    EXPECT_TRUE(first->isRunning());
    director->queueEvent(Event{Event::Type::BackKey});
    // Within this frame the queued events are handed out before the scenes change places, so the
    // back key queued after replaceScene still goes to the first layer.
    director->mainLoop(1.0 / 60);
    EXPECT_EQ(first->backKeys, 1) << "events of that frame still reach the old scene";
    EXPECT_EQ(director->getRunningScene(), secondScene);
    EXPECT_FALSE(first->isRunning());
    EXPECT_TRUE(second->isRunning());
    EXPECT_FALSE(director->getTouchDispatcher()->isRegistered(first)) << "the old layer left the dispatcher";
    // Balances the retain above; the pointer must not be used after this.
    first->release();
    director->purge();
}

TEST(Director, EscapeReachesALayerThatTellsItApartAndIsTheBackKeyForTheRest) {
    // Overrides the Escape handler without calling the base, so Escape stops here and does not
    // also count as a back key.
    struct EscapeLayer : InputLayer {
        void keyEscapeClicked() override { ++escapes; }
        int escapes = 0;
    };
    Director* director = Director::getInstance();
    InputLayer* plain = InputLayer::create();
    // Built by hand because InputLayer::create would make a plain InputLayer. Touches stay off, as
    // the test sends keys alone.
    auto* telling = new EscapeLayer();
    telling->init();
    telling->setKeypadEnabled(true);
    telling->autorelease();
    Scene* scene = Scene::create();
    scene->addChild(plain);
    scene->addChild(telling);
    director->runWithScene(scene);
    director->queueEvent(Event{Event::Type::EscapeKey});
    director->queueEvent(Event{Event::Type::BackKey});
    director->mainLoop(1.0 / 60);
    // One from Escape and one from the back key itself.
    EXPECT_EQ(plain->backKeys, 2) << "Escape is the back key for a layer that does not ask for it";
    EXPECT_EQ(telling->escapes, 1);
    EXPECT_EQ(telling->backKeys, 1) << "the back key stays the back key";
    director->purge();
}

TEST(Director, BackgroundAndForegroundReachTheApplicationAndQuitEnds) {
    RecordingApplication app;
    Director* director = Director::getInstance();
    director->queueEvent(Event{Event::Type::EnterBackground});
    director->queueEvent(Event{Event::Type::EnterForeground});
    // A step of zero still handles events; it just lets no time pass.
    director->mainLoop(0.0);
    EXPECT_EQ(app.log, (std::vector<std::string>{"background", "foreground"}));
    director->queueEvent(Event{Event::Type::Quit});
    director->mainLoop(0.0);
    EXPECT_TRUE(director->isEnded());
}

TEST(Director, PauseStopsTimersStoppedAnimationStopsDrawingAndInputGoesOn) {
    // With no current platform there is nothing to draw on, so what is tested is the clock and the
    // input.
    engine::setCurrentPlatform(nullptr);
    Director* director = Director::getInstance();
    InputLayer* layer = InputLayer::create();
    director->runWithScene(sceneWith(layer));
    // An interval of 0 fires once a frame, however long the frame is.
    layer->schedule(schedule_selector(InputLayer::tick), 0.0f);
    director->pause();
    director->queueEvent(Event{Event::Type::BackKey});
    director->mainLoop(1.0);
    EXPECT_EQ(layer->ticks, 0) << "paused: no timers";
    EXPECT_EQ(layer->backKeys, 1) << "but the back key still arrives";
    director->resume();
    director->stopAnimation();
    director->mainLoop(1.0);
    // One frame, one tick: the second that went by during the pause is not made up after resume.
    EXPECT_EQ(layer->ticks, 1) << "a stopped frame loop alone does not stop the clock";
    // Undoes stopAnimation, which would otherwise stay set on the shared director.
    director->startAnimation();
    director->purge();
}

TEST(Director, ATouchHandlerMayReplaceTheSceneItIsPartOf) {
    // Asks for a new scene from inside its own touch handler, while the dispatcher is still
    // handing out events to it. The base call keeps the record.
    struct Replacer : InputLayer {
        bool touchBegan(engine::Touch* touch) override {
            InputLayer::touchBegan(touch);
            Director::getInstance()->replaceScene(sceneWith(InputLayer::create()));
            return true;
        }
    };
    Director* director = Director::getInstance();
    auto* replacer = new Replacer();
    replacer->init();
    replacer->setTouchEnabled(true);
    replacer->autorelease();
    director->runWithScene(sceneWith(replacer));
    director->queueEvent(touchEvent(Event::Type::TouchBegan, 5, 5));
    // Queued for the same frame, so the end of the touch is handed out while the switch is already
    // asked for but the old layer is still there.
    director->queueEvent(touchEvent(Event::Type::TouchEnded, 5, 5));
    director->mainLoop(1.0 / 60);
    // A second frame runs wholly with the new scene and shows that nothing of the old one is still
    // called.
    director->mainLoop(1.0 / 60);
    EXPECT_EQ(director->getTouchDispatcher()->delegateCount(), 1u) << "only the new scene's layer listens";
    director->purge();
}

TEST(Director, ReplacingABusyScene100TimesLeaksNothing) {
    Director* director = Director::getInstance();
    // Objects waiting in the pool still count as live, so leftovers of earlier tests are dropped
    // before the starting count is taken.
    engine::AutoreleasePool::getInstance()->drain();
    const std::size_t before = engine::Ref::liveObjectCount();
    director->runWithScene(sceneWith(InputLayer::create()));
    // Each round leaves work unfinished on purpose: a timer, an action on the layer, one on its
    // child and an open touch. A layer sees at most two frames of 0.25 s, so the actions of 10 s
    // and 3 s are still running when its scene is dropped, and each could hold a reference to its
    // node.
    for (int i = 0; i < 100; ++i) {
        InputLayer* layer = InputLayer::create();
        layer->schedule(schedule_selector(InputLayer::tick), 0.5f);
        layer->runAction(engine::DelayTime::create(10.0f));
        engine::Node* child = engine::Node::create();
        child->runAction(engine::DelayTime::create(3.0f));
        layer->addChild(child);
        director->replaceScene(sceneWith(layer));
        director->queueEvent(touchEvent(Event::Type::TouchBegan, 5, 5));  // claimed, never ended
        director->mainLoop(0.25);
    }
    director->purge();
    // purge lets go of the last scene, but autoreleased objects live until the drain, so the count
    // can be compared only after both.
    engine::AutoreleasePool::getInstance()->drain();
    EXPECT_EQ(engine::Ref::liveObjectCount(), before);
    EXPECT_EQ(director->getTouchDispatcher()->delegateCount(), 0u);
}

// The idle-wait hook: what the host may sleep through, and the time it slept.
class DirectorIdle : public testing::Test {
protected:
    // The frame of zero length puts the scene on screen and gets its first drawing done, so each
    // test starts from a still screen with no time used up.
    void SetUp() override {
        layer = InputLayer::create();
        director->runWithScene(sceneWith(layer));
        director->mainLoop(0.0);
    }
    // resume is needed because a test may leave the director paused. The purge and drain run while
    // the context and platform members still exist.
    void TearDown() override {
        director->resume();
        director->purge();
        engine::AutoreleasePool::getInstance()->drain();
    }
    FakePlatform platform;
    // The engine's services for this platform, dropped (textures first) before it.
    engine::EngineContext context{&platform};
    // Members are set up in the order they are declared, so the instance is fetched when the
    // context is already in place.
    Director* director = Director::getInstance();
    InputLayer* layer = nullptr;
};

TEST_F(DirectorIdle, AStillScreenIsDrawnOnceAndThenNeverAgain) {
    // Drawn frames are compared with this starting value, since SetUp has already drawn.
    const auto drawn = director->getDrawnFrames();
    for (int i = 0; i < 600; ++i) {
        director->mainLoop(1.0 / 60.0);
    }
    EXPECT_EQ(director->getDrawnFrames(), drawn) << "ten seconds of a still screen draw nothing";
    EXPECT_EQ(director->secondsUntilNextFrame(), std::numeric_limits<double>::infinity())
        << "only an event can change anything";
    layer->setPosition(3.0f, 4.0f);
    EXPECT_EQ(director->secondsUntilNextFrame(), 0.0) << "a change waits to be drawn";
    director->mainLoop(1.0 / 60.0);
    EXPECT_EQ(director->getDrawnFrames(), drawn + 1);
    // The window lost its picture: the same still screen is drawn once more, and only once.
    director->queueEvent(Event{Event::Type::Redraw});
    director->mainLoop(1.0 / 60.0);
    // The second frame shows that the redraw request was used up by the first.
    director->mainLoop(1.0 / 60.0);
    EXPECT_EQ(director->getDrawnFrames(), drawn + 2);
}

TEST_F(DirectorIdle, TheWaitEndsAtTheNextTimerAndNowWhenSomethingIsPending) {
    layer->schedule(schedule_selector(InputLayer::tick), 1.0f);
    EXPECT_NEAR(director->secondsUntilNextFrame(), 1.0, 1e-5);
    // A quarter of the timer's second is used up, so 0.75 s of waiting is left.
    director->mainLoop(0.25);
    EXPECT_NEAR(director->secondsUntilNextFrame(), 0.75, 1e-5);

    // One reason not to sleep: make brings it about and undo takes it away again, so that the zero
    // seen for the next row has a cause of its own.
    struct Pending {
        const char* what;
        std::function<void()> make;
        std::function<void()> undo;
    };
    const Pending pending[] = {
        {"an event", [&] { director->queueEvent(touchEvent(Event::Type::TouchCancelled, 1, 1)); },
         [&] { director->mainLoop(0.0); }},
        {"a running action", [&] { layer->runAction(engine::DelayTime::create(5.0f)); },
         [&] { layer->stopAllActions(); }},
        {"a timer every frame", [&] { layer->schedule(schedule_selector(InputLayer::tick), 0.0f); },
         [&] { layer->unschedule(schedule_selector(InputLayer::tick)); }},
        // Last: the switch lets go of the layer.
        {"a scene to switch to", [&] { director->replaceScene(sceneWith(InputLayer::create())); },
         [&] { director->mainLoop(0.0); }},
    };
    for (const Pending& p : pending) {
        p.make();
        // Zero tells the host to run the next frame at once.
        EXPECT_EQ(director->secondsUntilNextFrame(), 0.0) << p.what;
        p.undo();
    }
}

TEST_F(DirectorIdle, APausedGameWaitsForAnEventWhateverItsTimers) {
    layer->schedule(schedule_selector(InputLayer::tick), 1.0f);
    layer->runAction(engine::DelayTime::create(5.0f));
    director->pause();
    director->mainLoop(0.0);
    EXPECT_EQ(director->secondsUntilNextFrame(), std::numeric_limits<double>::infinity());
    // Three seconds are longer than the timer's interval, so a tick would show if the pause did
    // not hold for idle time too.
    director->passIdleTime(3.0);
    EXPECT_EQ(layer->ticks, 0) << "no time passes for a paused game";
}

TEST_F(DirectorIdle, IdleTimeFiresTimersWithoutDrawingAndAWakingTouchStartsFresh) {
    layer->schedule(schedule_selector(InputLayer::tick), 1.0f);
    const auto drawn = director->getDrawnFrames();
    // Sleeps exactly as long as the director allows, here the timer's full second.
    director->passIdleTime(director->secondsUntilNextFrame());
    EXPECT_EQ(layer->ticks, 1) << "the wait ended exactly when the timer was due";
    EXPECT_EQ(director->getDrawnFrames(), drawn) << "idle time draws nothing";
    EXPECT_NEAR(director->secondsUntilNextFrame(), 1.0, 1e-5);

    // A touch 0.4 s into the next wait: the time passes first, then the frame with the touch.
    director->passIdleTime(0.4);
    engine::DelayTime* started = engine::DelayTime::create(0.1f);
    layer->runAction(started);
    // The 0.4 s slept were already passed on, so this frame has length zero. Were they charged to
    // it, the new action of 0.1 s would be over at once.
    director->mainLoop(0.0);
    EXPECT_FALSE(started->isDone()) << "an action started after the wait has all of its time ahead";
    EXPECT_NEAR(director->secondsUntilNextFrame(), 0.0, 1e-9);
    // Still the tick from the first wait: 0.4 s of the second interval is not enough for another.
    EXPECT_EQ(layer->ticks, 1);
}
