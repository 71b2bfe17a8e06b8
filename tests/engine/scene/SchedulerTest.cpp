/*
 * Drives timers and actions in virtual time: frames() hands fixed time steps to the Director's
 * main loop, Ticker counts the calls that come back, and the tests compare the counts with the
 * time given. A node's timers advance only while it is on stage, so onEnter() comes before the
 * frames that should count. The Director is shared between tests, so each one takes its tickers
 * off stage and releases them at the end.
 */
#include <gtest/gtest.h>

#include "engine/actions/DelayTime.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"

using engine::Director;
using engine::Node;

namespace {
// Records what the scheduler calls: how often, and for tick() also the sum of the dt it was given.
class Ticker : public Node {
public:
    // Not autoreleased: every frame drains the pool, so a test owns its tickers outright.
    static Ticker* create() { return new Ticker(); }
    void tick(float dt) {
        ++ticks;
        total += dt;
        // At 0, the default, the ticker does not stop itself.
        if (stopAfter > 0 && ticks == stopAfter) {
            unschedule(schedule_selector(Ticker::tick));
        }
    }
    void other(float /*dt*/) { ++others; }
    int ticks = 0;
    int others = 0;
    float total = 0;
    int stopAfter = 0;
};

void frames(int count, double dt) {
    for (int i = 0; i < count; ++i) {
        Director::getInstance()->mainLoop(dt);
    }
}
}  // namespace

class SchedulerTest : public ::testing::Test {
protected:
    void TearDown() override { engine::AutoreleasePool::getInstance()->drain(); }
};

TEST_F(SchedulerTest, ANodeOffStageHasItsTimersAndActionsPausedUntilItEnters) {
    Ticker* ticker = Ticker::create();
    ticker->schedule(schedule_selector(Ticker::tick), 1.0f);
    ticker->runAction(engine::DelayTime::create(1.5f));
    frames(3, 1.0);
    EXPECT_EQ(ticker->ticks, 0) << "not running: timer paused";
    EXPECT_EQ(ticker->numberOfRunningActions(), 1u) << "not running: action paused";

    ticker->onEnter();
    // Two seconds pass on stage: two intervals of 1 s, and enough for the 1.5 s delay. The three
    // earlier seconds off stage count for neither.
    frames(2, 1.0);
    EXPECT_EQ(ticker->ticks, 2);
    EXPECT_EQ(ticker->numberOfRunningActions(), 0u) << "the 1.5 s delay finished";

    ticker->onExit();
    frames(2, 1.0);
    EXPECT_EQ(ticker->ticks, 2) << "leaving the stage pauses again";

    ticker->onEnter();
    // Cleanup runs while the node is on stage, so the missing ticks cannot be put down to a pause.
    ticker->cleanup();
    frames(2, 1.0);
    EXPECT_EQ(ticker->ticks, 2) << "cleanup stops timers for good";
    EXPECT_FALSE(ticker->isScheduled(schedule_selector(Ticker::tick)));
    ticker->onExit();
    ticker->release();
}

TEST_F(SchedulerTest, PauseAndResumeActOnEveryTimerAndActionOfOneTarget) {
    Ticker* a = Ticker::create();
    Ticker* b = Ticker::create();
    a->onEnter();
    b->onEnter();
    a->schedule(schedule_selector(Ticker::tick), 0.5f);
    a->schedule(schedule_selector(Ticker::other));
    a->runAction(engine::DelayTime::create(10));
    b->schedule(schedule_selector(Ticker::tick), 0.5f);
    a->pauseSchedulerAndActions();
    frames(2, 0.5);
    EXPECT_EQ(a->ticks, 0);
    EXPECT_EQ(a->others, 0);
    EXPECT_EQ(b->ticks, 2) << "another target is not affected";
    // The paused second is not made up for: the next two frames give two ticks, not four.
    a->resumeSchedulerAndActions();
    frames(2, 0.5);
    EXPECT_EQ(a->ticks, 2);
    EXPECT_EQ(a->others, 2);
    a->onExit();
    b->onExit();
    a->cleanup();
    b->cleanup();
    a->release();
    b->release();
}

TEST_F(SchedulerTest, ATimerMayUnscheduleItselfFromItsOwnCallback) {
    Ticker* ticker = Ticker::create();
    ticker->onEnter();
    ticker->stopAfter = 2;
    ticker->schedule(schedule_selector(Ticker::tick), 0.25f);
    frames(1, 2.0);  // eight intervals are due, but the callback stops it after two
    EXPECT_EQ(ticker->ticks, 2);
    frames(4, 1.0);
    EXPECT_EQ(ticker->ticks, 2);
    ticker->onExit();
    ticker->release();
}

TEST_F(SchedulerTest, LongFramesCatchUpWholeIntervalsAndEveryFrameTimersGetDt) {
    Ticker* ticker = Ticker::create();
    ticker->onEnter();
    ticker->schedule(schedule_selector(Ticker::tick), 1.0f);
    ticker->schedule(schedule_selector(Ticker::other), 0.0f);
    // 2.5 s holds two whole intervals, and each call gets the interval as dt, not the frame's
    // length: 1 + 1 = 2 in total. The other 0.5 s is kept for the next frame.
    frames(1, 2.5);
    EXPECT_EQ(ticker->ticks, 2);
    EXPECT_FLOAT_EQ(ticker->total, 2.0f);
    frames(1, 0.5);
    EXPECT_EQ(ticker->ticks, 3) << "the half second left over counts";
    EXPECT_EQ(ticker->others, 2);
    ticker->onExit();
    ticker->cleanup();
    ticker->release();
}

TEST_F(SchedulerTest, ADirectorPauseStopsVirtualTime) {
    Ticker* ticker = Ticker::create();
    ticker->onEnter();
    ticker->schedule(schedule_selector(Ticker::tick), 1.0f);
    Director::getInstance()->pause();
    frames(3, 1.0);
    EXPECT_EQ(ticker->ticks, 0);
    // A pause left on would freeze the tests that follow. The three paused seconds are not owed
    // afterwards: one frame, one tick.
    Director::getInstance()->resume();
    frames(1, 1.0);
    EXPECT_EQ(ticker->ticks, 1);
    ticker->onExit();
    ticker->cleanup();
    ticker->release();
}

TEST_F(SchedulerTest, SixtyFramesOfASixtiethMakeOneSecond) {
    Ticker* ticker = Ticker::create();
    ticker->onEnter();
    ticker->schedule(schedule_selector(Ticker::tick), 1.0f);
    // 1/60 has no exact binary form, so sixty of them may add up to slightly less than 1; the
    // timer has to allow for that rounding.
    frames(59, 1.0 / 60);
    EXPECT_EQ(ticker->ticks, 0);
    frames(1, 1.0 / 60);
    EXPECT_EQ(ticker->ticks, 1) << "due on the sixtieth frame, not one frame late";
    frames(60, 1.0 / 60);
    EXPECT_EQ(ticker->ticks, 2);
    ticker->onExit();
    ticker->cleanup();
    ticker->release();
}

TEST_F(SchedulerTest, APauseHoldsForTimersAndActionsAddedAfterIt) {
    Ticker* ticker = Ticker::create();
    ticker->onEnter();
    // The pause belongs to the target, not to the timers it has at that moment, so it must be
    // remembered even for a target with none.
    ticker->pauseSchedulerAndActions();  // nothing scheduled yet
    ticker->schedule(schedule_selector(Ticker::tick), 0.0f);
    ticker->runAction(engine::DelayTime::create(0.5f));
    frames(2, 1.0);
    EXPECT_EQ(ticker->ticks, 0);
    EXPECT_EQ(ticker->numberOfRunningActions(), 1u);
    ticker->resumeSchedulerAndActions();
    frames(1, 1.0);
    EXPECT_EQ(ticker->ticks, 1);
    EXPECT_EQ(ticker->numberOfRunningActions(), 0u);
    ticker->onExit();
    ticker->cleanup();
    ticker->release();
}

namespace {
// A timer that turns itself into an every-frame timer from inside its callback.
class Rescheduler : public Ticker {
public:
    void toEveryFrame(float /*dt*/) {
        ++ticks;
        // Scheduling a selector again changes its timer's interval instead of adding a second
        // timer. With an interval of 0, a catch-up loop that subtracts intervals would never use
        // up the frame, so the change must end the catch-up at once.
        schedule(schedule_selector(Rescheduler::toEveryFrame), 0.0f);
    }
};
}  // namespace

TEST_F(SchedulerTest, ATimerRescheduledToEveryFrameFromItsCallbackDoesNotSpin) {
    auto* ticker = new Rescheduler();
    ticker->onEnter();
    ticker->schedule(schedule_selector(Rescheduler::toEveryFrame), 0.5f);
    frames(1, 2.0);  // four intervals due: the first call changes the interval to 0
    EXPECT_EQ(ticker->ticks, 1);
    frames(3, 0.1);
    EXPECT_EQ(ticker->ticks, 4) << "then once a frame";
    ticker->onExit();
    ticker->cleanup();
    ticker->release();
}
