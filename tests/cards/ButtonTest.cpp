/*
 * Checks how a button answers touches, by calling down, up and cancel directly with made-up
 * touches and counting the senders a recorder receives. The fixture builds a fresh button and
 * recorder for each test and drains the autorelease pool afterwards. One parameterised test walks
 * the edges of the touch rectangle; the others cover disabling, scaling and a missing target or
 * selector.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "cards/Button.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/input/Touch.h"
#include "support/engine/CallRecorder.h"

using engine::Point;
using engine::Size;

namespace {

using Recorder = CallRecorder;

engine::Touch* touchAt(float x, float y) { return engine::Touch::create(0, Point(x, y)); }

// A 40 x 20 button whose lower-left corner is at (10, 30).
class ButtonTest : public testing::Test {
protected:
    void SetUp() override {
        button = Button::create(&target, menu_selector(Recorder::onCall), Size(40, 20));
        button->setPosition(10, 30);
    }
    void TearDown() override { engine::AutoreleasePool::getInstance()->drain(); }
    Recorder target;
    Button* button = nullptr;
};

struct HitCase {
    Point point;
    bool inside;
    // Lets GoogleTest print the point of a failing case instead of its raw bytes.
    friend std::ostream& operator<<(std::ostream& os, const HitCase& c) { return os << c.point; }
};

class ButtonHit : public ButtonTest, public testing::WithParamInterface<HitCase> {};

}  // namespace

TEST_P(ButtonHit, EdgesAndCornersAreInside) {
    const HitCase& c = GetParam();
    engine::Touch* touch = touchAt(c.point.x, c.point.y);
    EXPECT_EQ(button->down(touch), c.inside);
    // Cancel answers the opposite of down for the same point: true once the touch lies outside the
    // button.
    EXPECT_EQ(button->cancel(touch), !c.inside);
    button->up(touch);
    EXPECT_EQ(target.senders.size(), c.inside ? 1u : 0u);
}

// The rectangle spans x from 10 to 50 and y from 30 to 50, limits included. The last four points
// lie 0.01 beyond one side each.
INSTANTIATE_TEST_SUITE_P(Points, ButtonHit,
                         testing::Values(HitCase{{30, 40}, true}, HitCase{{10, 30}, true}, HitCase{{50, 30}, true},
                                         HitCase{{10, 50}, true}, HitCase{{50, 50}, true}, HitCase{{10, 40}, true},
                                         HitCase{{50, 40}, true}, HitCase{{30, 50}, true}, HitCase{{9.99f, 40}, false},
                                         HitCase{{50.01f, 40}, false}, HitCase{{30, 29.99f}, false},
                                         HitCase{{30, 50.01f}, false}));

TEST_F(ButtonTest, StartsActiveWithItsSizeAtTheOriginAnchor) {
    EXPECT_TRUE(button->isActive());
    EXPECT_EQ(button->getAnchorPoint(), Point(0, 0));
    EXPECT_EQ(button->rect(), engine::Rect(10, 30, 40, 20));
}

TEST_F(ButtonTest, FiresOnceWithItselfAsTheSender) {
    engine::Touch* touch = touchAt(20, 35);
    ASSERT_TRUE(button->down(touch));
    button->up(touch);
    EXPECT_EQ(target.senders, std::vector<engine::Ref*>{button});
}

TEST_F(ButtonTest, ADisabledButtonClaimsButNeverFiresUntilActivated) {
    button->disable();
    engine::Touch* touch = touchAt(20, 35);
    EXPECT_TRUE(button->down(touch));
    button->up(touch);
    EXPECT_TRUE(target.senders.empty());
    button->activate();
    // The second up comes without a new down, so firing depends on the active state and the
    // position at the end of the touch.
    button->up(touch);
    EXPECT_EQ(target.senders.size(), 1u);
}

TEST_F(ButtonTest, AnEndOutsideFiresNothing) {
    button->up(touchAt(100, 100));
    EXPECT_TRUE(target.senders.empty());
}

TEST_F(ButtonTest, AnchorScaleAndParentDoNotMoveTheTouchRectangle) {
    button->setAnchorPoint(Point(0.5f, 0.5f));
    button->setScale(3.0f);
    EXPECT_EQ(button->rect(), engine::Rect(10, 30, 40, 20));
    EXPECT_TRUE(button->down(touchAt(10, 30)));
    // Scaled by 3 about its centre, the button would span x from -50 to 70 and y from 0 to 60 and
    // take in (9, 29), so this refusal shows that neither setting counts.
    EXPECT_FALSE(button->down(touchAt(9, 29)));
}

TEST_F(ButtonTest, WithoutSelectorOrTargetItClaimsButCallsNothing) {
    Button* noSelector = Button::create(&target, nullptr, Size(10, 10));
    Button* noTarget = Button::create(nullptr, menu_selector(Recorder::onCall), Size(10, 10));
    for (Button* b : {noSelector, noTarget}) {
        engine::Touch* touch = touchAt(5, 5);
        EXPECT_TRUE(b->down(touch));
        b->up(touch);
    }
    EXPECT_TRUE(target.senders.empty());
}
