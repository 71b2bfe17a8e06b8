/*
 * Checks who hears a touch, and in which order, when several delegates compete for it. Listeners
 * append each call they receive to one shared log, the fixture sends whole taps through a
 * dispatcher, and the tests compare the log with the expected sequence. A listener's answer to the
 * began phase decides whether it gets the later phases, and its swallow flag whether those behind
 * it are asked at all. Listeners are reference counted, with the fixture and the dispatcher each
 * holding their own reference.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/AutoreleasePool.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"

using engine::Touch;
using engine::TouchDispatcher;
using engine::TouchPhase;

namespace {
// Shared by all listeners, so it records their order relative to each other and not just what each
// one heard.
std::vector<std::string> gLog;

// A delegate that logs what it hears and can act on the dispatcher during a touch.
class Listener : public engine::Ref, public engine::TouchDelegate {
public:
    Listener(std::string name, bool claims) : mName(std::move(name)), mClaims(claims) {}
    bool touchBegan(Touch* /*touch*/) override {
        gLog.push_back(mName + ".began");
        // Runs inside the dispatcher's own loop, before the claim is returned, which is how a test
        // changes the registrations in the middle of a dispatch.
        if (onBegan) {
            onBegan();
        }
        return mClaims;
    }
    void touchMoved(Touch* /*touch*/) override { gLog.push_back(mName + ".moved"); }
    void touchEnded(Touch* /*touch*/) override { gLog.push_back(mName + ".ended"); }
    std::function<void()> onBegan;

private:
    std::string mName;
    bool mClaims;
};

struct Fixture : ::testing::Test {
    void SetUp() override { gLog.clear(); }
    void TearDown() override {
        // The dispatcher lets go of its references first, then the fixture drops its own, and the
        // drain frees what was autoreleased during the test.
        dispatcher.removeAllDelegates();
        for (Listener* l : listeners) {
            l->release();
        }
        engine::AutoreleasePool::getInstance()->drain();
    }
    Listener* make(const std::string& name, bool claims) {
        // A new listener starts with one reference, which belongs to this list until teardown.
        listeners.push_back(new Listener(name, claims));
        return listeners.back();
    }
    void tap(int id = 1) {
        // The same touch object goes through all three phases, so a claim made at the start can be
        // matched to the later ones.
        Touch* touch = Touch::create(id, engine::Point(1, 1));
        dispatcher.dispatch(TouchPhase::Began, touch);
        dispatcher.dispatch(TouchPhase::Moved, touch);
        dispatcher.dispatch(TouchPhase::Ended, touch);
    }
    TouchDispatcher dispatcher;
    std::vector<Listener*> listeners;
};
}  // namespace

using TouchDispatch = Fixture;

TEST_F(TouchDispatch, LowerPriorityFirstStableAmongEqualsAndSwallowingClaimerHidesTheTouch) {
    dispatcher.addTargetedDelegate(make("late", true), 0, true);
    dispatcher.addTargetedDelegate(make("first0", false), 0, true);  // same priority: after "late"
    dispatcher.addTargetedDelegate(make("menu", false), -128, true);
    tap();
    // "menu" was added last but its -128 puts it first. It does not claim, so its swallow flag has
    // no effect and the touch passes on to "late".
    EXPECT_EQ(gLog, (std::vector<std::string>{"menu.began", "late.began", "late.moved", "late.ended"}))
        << "first0 is never asked: late claimed and swallows";
}

TEST_F(TouchDispatch, MovesAndEndsGoToClaimersOnlyAndNonSwallowingClaimersShare) {
    dispatcher.addTargetedDelegate(make("a", true), 0, false);
    dispatcher.addTargetedDelegate(make("b", false), 1, true);
    dispatcher.addTargetedDelegate(make("c", true), 2, true);
    tap();
    // "a" claims without swallowing, so "b" and "c" are still asked. "b" declines and drops out,
    // while "a" and "c" both follow the touch to its end.
    EXPECT_EQ(gLog,
              (std::vector<std::string>{"a.began", "b.began", "c.began", "a.moved", "c.moved", "a.ended", "c.ended"}));
}

TEST_F(TouchDispatch, ChangesDuringADispatchApplyWhenItEnds) {
    Listener* opener = make("opener", true);
    Listener* below = make("below", true);
    Listener* menu = make("menu", true);
    dispatcher.addTargetedDelegate(below, 5, true);
    // Does not swallow, so "below" would be asked next if its removal did not already count during
    // this touch.
    dispatcher.addTargetedDelegate(opener, 0, false);
    // The tap opens a menu (ahead of everyone) and switches the layer below off.
    opener->onBegan = [&] {
        dispatcher.addTargetedDelegate(menu, -128, true);
        dispatcher.removeDelegate(below);
        // Queries reflect the changes at once, even though the new delegate gets no part of the
        // current touch.
        EXPECT_TRUE(dispatcher.isRegistered(menu));
        EXPECT_FALSE(dispatcher.isRegistered(below));
    };
    tap();
    EXPECT_EQ(gLog, (std::vector<std::string>{"opener.began", "opener.moved", "opener.ended"}))
        << "the removed delegate hears nothing more, the new one waits for the next touch";
    gLog.clear();
    opener->onBegan = nullptr;
    tap(2);
    // "menu" now comes first, claims and swallows, so "opener" hears nothing of the second tap
    // although it is still registered.
    EXPECT_EQ(gLog, (std::vector<std::string>{"menu.began", "menu.moved", "menu.ended"}));
    EXPECT_EQ(dispatcher.delegateCount(), 2u);
}

TEST_F(TouchDispatch, RegisteredDelegatesAreRetainedAndAddingTwiceChangesNothing) {
    Listener* a = make("a", true);
    dispatcher.addTargetedDelegate(a, 0, true);
    dispatcher.addTargetedDelegate(a, -5, true);
    // One reference from the fixture and one from the dispatcher. The second add is ignored, along
    // with its new priority, so a single removal brings the count back to 1.
    EXPECT_EQ(a->getReferenceCount(), 2u);
    EXPECT_EQ(dispatcher.delegateCount(), 1u);
    dispatcher.removeDelegate(a);
    EXPECT_EQ(a->getReferenceCount(), 1u);
}
