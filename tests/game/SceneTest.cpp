/*
 * Checks how a layer hands a touch to the areas registered with it: which area claims it, when
 * that area fires, and how long the list keeps an area alive. The fixture registers two
 * overlapping buttons that report to one recorder, so the recorded senders show who fired and in
 * which order. Tests call touchBegan, touchMoved and touchEnded directly, mostly through one
 * helper that plays a whole path. The last test does without the fixture and looks at the
 * delegate's switches alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "cards/Button.h"
#include "engine/core/Array.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/input/Touch.h"
#include "game/Scene.h"
#include "game/SceneDelegate.h"
#include "support/engine/CallRecorder.h"

using engine::Point;
using engine::Size;

namespace {

using Recorder = CallRecorder;

class TouchLayer : public Scene {
public:
    static TouchLayer* create() {
        auto* layer = new TouchLayer();
        layer->init();
        layer->autorelease();
        return layer;
    }
};

class PlainDelegate : public SceneDelegate {
public:
    static PlainDelegate* create() {
        auto* layer = new PlainDelegate();
        layer->init();
        layer->autorelease();
        return layer;
    }
};

class SceneTest : public testing::Test {
protected:
    void SetUp() override {
        layer = TouchLayer::create();
        // The layer is created autoreleased, so without this reference a drain in the middle of a
        // test would destroy it.
        layer->retain();
        // Two overlapping 20 x 20 areas: first at (0, 0), second at (10, 10).
        first = makeButton(0, 0);
        second = makeButton(10, 10);
        layer->registerTouchArea(first);
        layer->registerTouchArea(second);
    }
    void TearDown() override {
        // Giving up the reference before the drain lets the layer go here, while the recorder its
        // buttons point to still exists.
        layer->release();
        engine::AutoreleasePool::getInstance()->drain();
    }
    Button* makeButton(float x, float y) {
        Button* button = Button::create(&target, menu_selector(Recorder::onCall), Size(20, 20));
        button->setPosition(x, y);
        return button;
    }
    // One touch: begins at the first point, moves through the middle ones, ends at the last.
    bool tap(const std::vector<Point>& path) {
        // The path needs at least one point. The last point goes to touchEnded without a
        // touchMoved of its own, so a path of two points never calls touchMoved.
        engine::Touch* touch = engine::Touch::create(1, path.front());
        const bool claimed = layer->touchBegan(touch);
        for (std::size_t i = 1; i < path.size(); ++i) {
            touch->moveTo(path[i]);
            if (i + 1 < path.size()) {
                layer->touchMoved(touch);
            }
        }
        layer->touchEnded(touch);
        return claimed;
    }
    Recorder target;
    TouchLayer* layer = nullptr;
    Button* first = nullptr;
    Button* second = nullptr;
};

}  // namespace

TEST_F(SceneTest, TheFirstRegisteredOfTwoOverlappingAreasGetsTheTouch) {
    // (15, 15) lies in both areas, (25, 25) only in the second, which spans 10 to 30.
    EXPECT_TRUE(tap({{15, 15}}));
    EXPECT_EQ(target.senders, std::vector<engine::Ref*>{first});
    EXPECT_TRUE(tap({{25, 25}}));
    EXPECT_EQ(target.senders, (std::vector<engine::Ref*>{first, second}));
}

TEST_F(SceneTest, ATouchOutsideEveryAreaIsNotClaimed) {
    engine::Touch* touch = engine::Touch::create(1, Point(100, 100));
    EXPECT_FALSE(layer->touchBegan(touch));
    EXPECT_EQ(layer->currentArea(), nullptr);
}

TEST_F(SceneTest, BeginAndEndOnTheSameAreaFiresOnceAndForgetsIt) {
    EXPECT_TRUE(tap({{5, 5}, {6, 6}, {5, 5}}));
    EXPECT_EQ(target.senders.size(), 1u);
    EXPECT_EQ(layer->currentArea(), nullptr);
}

TEST_F(SceneTest, ATouchThatLeavesAndComesBackFiresNothing) {
    // The far point is the middle one, so touchMoved sees the finger outside; coming back to (5,
    // 5) must not revive the touch.
    EXPECT_TRUE(tap({{5, 5}, {60, 60}, {5, 5}}));
    EXPECT_TRUE(target.senders.empty());
}

TEST_F(SceneTest, ATouchEndingOnAnotherAreaFiresNeither) {
    // (28, 28) is inside the second area only, and the touch first shows up there in touchEnded.
    EXPECT_TRUE(tap({{5, 5}, {28, 28}}));
    EXPECT_TRUE(target.senders.empty());
}

TEST_F(SceneTest, AnInactiveAreaStillClaimsButFiresNothing) {
    first->disable();
    EXPECT_TRUE(tap({{15, 15}}));
    EXPECT_TRUE(target.senders.empty()) << "the second area under the finger is not asked";
}

TEST_F(SceneTest, AButtonRegisteredTwiceStaysRegisteredAfterOneUnregister) {
    // The entries are now first, second, first. Removing the earliest match leaves second, first.
    layer->registerTouchArea(first);
    EXPECT_EQ(layer->touchAreas()->count(), 3u);
    layer->unregisterTouchArea(first);
    ASSERT_EQ(layer->touchAreas()->count(), 2u);
    EXPECT_EQ(layer->touchAreas()->objectAtIndex(0), second) << "the first entry went";
    EXPECT_EQ(layer->touchAreas()->objectAtIndex(1), first);
    EXPECT_TRUE(tap({{5, 5}}));
    EXPECT_EQ(target.senders, std::vector<engine::Ref*>{first});
}

TEST_F(SceneTest, TheListHoldsOneReferencePerEntry) {
    Button* button = makeButton(50, 50);
    // This reference of the test's own keeps the button alive, so its count can still be read
    // after the list has let go.
    button->retain();
    const unsigned before = button->getReferenceCount();
    layer->registerTouchArea(button);
    layer->registerTouchArea(button);
    EXPECT_EQ(button->getReferenceCount(), before + 2);
    layer->unregisterTouchArea(button);
    layer->unregisterTouchArea(button);
    layer->unregisterTouchArea(button);  // not registered any more: nothing happens
    EXPECT_EQ(button->getReferenceCount(), before);
    button->release();
}

TEST_F(SceneTest, AnAreaUnregisteredDuringItsTouchIsForgottenNotCalled) {
    engine::Touch* touch = engine::Touch::create(1, Point(5, 5));
    ASSERT_TRUE(layer->touchBegan(touch));
    // Unregistering drops the list's reference, so the drain can destroy the button. A current
    // area still pointing to it would dangle, which is why it must be null before the touch ends.
    layer->unregisterTouchArea(first);
    engine::AutoreleasePool::getInstance()->drain();  // first is gone now
    EXPECT_EQ(layer->currentArea(), nullptr);
    layer->touchEnded(touch);
    EXPECT_TRUE(target.senders.empty());
}

TEST_F(SceneTest, ClearTouchAreasEmptiesTheList) {
    layer->clearTouchAreas();
    EXPECT_EQ(layer->touchAreas()->count(), 0u);
    EXPECT_FALSE(tap({{5, 5}}));
}

TEST(SceneDelegate, TheSwitchesDoNothingUnlessOverridden) {
    PlainDelegate* layer = PlainDelegate::create();
    // Touch starts switched on so that a deactivation with any effect on it would show.
    layer->setTouchEnabled(true);
    layer->deactivateDelegates();
    EXPECT_TRUE(layer->isTouchEnabled());
    layer->activateDelegates();
    EXPECT_TRUE(layer->isTouchEnabled());
    engine::AutoreleasePool::getInstance()->drain();
}
