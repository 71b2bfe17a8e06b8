/*
 * Checks timed actions on nodes: delays, call-backs, sequences and the camera orbit. A test adds a
 * node to a stage, runs an action on it and advances time through Director::mainLoop with a chosen
 * step, so no real time passes. Each such frame also drains the autorelease pool, which matters
 * for the tests on object lifetime. Those compare reference counts or the number of live objects
 * to show who holds the node, the action and the call-back's target.
 */
#include <gtest/gtest.h>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/OrbitCamera.h"
#include "engine/actions/Sequence.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

using engine::CallFunc;
using engine::DelayTime;
using engine::Director;
using engine::Node;
using engine::Sequence;

namespace {
// The target of the call-backs. It notes which one ran and in what order, and derives from Node so
// that it can also be the node that runs the action.
class Recorder : public Node {
public:
    // Not autoreleased: every frame drains the pool, so a test owns its recorders outright.
    static Recorder* create() { return new Recorder(); }
    void plain() { calls.push_back("plain"); }
    void withNode(Node* node) {
        calls.push_back("node");
        // A plain pointer without a reference, good for comparing while the node is still on the
        // stage.
        sender = node;
    }
    // Takes the node away from inside its own running action.
    void removeTarget(Node* node) { node->removeFromParentAndCleanup(true); }
    std::vector<std::string> calls;
    Node* sender = nullptr;
};

// Runs count frames of dt seconds each, so step(1.0 / 60, 119) is 119 separate updates and not one
// long one.
void step(double dt, int count = 1) {
    for (int i = 0; i < count; ++i) {
        Director::getInstance()->mainLoop(dt);
    }
}
}  // namespace

class ActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        mStage = Node::create();
        // The pool drains on every frame, so the stage needs a reference of its own.
        mStage->retain();
        // The stage is not run as a scene, so it is entered by hand; actions on children of a
        // stage that is not running would stay paused.
        mStage->onEnter();
    }
    // Undoes the set-up in reverse: leave, stop actions, drop the reference, then let the pool
    // release what is left.
    void TearDown() override {
        mStage->onExit();
        mStage->cleanup();
        mStage->release();
        engine::AutoreleasePool::getInstance()->drain();
    }
    Node* mStage = nullptr;
};

// Call-backs take no time and run in the frame that completes the delay before them. The first
// delay ends at 0.1 + 0.1; the second has had 0.15 of its 0.2 seconds at the third step and ends
// with the last 0.05.
TEST_F(ActionTest, ASequenceCallsBackAfterItsDelayInVirtualTime) {
    Recorder* recorder = Recorder::create();
    Node* runner = Node::create();
    mStage->addChild(runner);
    runner->runAction(Sequence::create(
        {DelayTime::create(0.2f), CallFunc::create(recorder, callfunc_selector(Recorder::plain)),
         DelayTime::create(0.2f), CallFunc::create(recorder, callfuncN_selector(Recorder::withNode))}));
    step(0.1);
    EXPECT_TRUE(recorder->calls.empty());
    step(0.1);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"plain"}));
    step(0.15);
    EXPECT_EQ(recorder->calls.size(), 1u);
    step(0.05);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"plain", "node"}));
    EXPECT_EQ(recorder->sender, runner) << "the node-taking call-back gets the node that ran it";
    EXPECT_EQ(runner->numberOfRunningActions(), 0u);
    recorder->release();
}

// One second covers both 0.2-second delays, so both call-backs must run within the single frame
// and neither may be skipped.
TEST_F(ActionTest, OneLongFrameRunsTheWholeSequence) {
    Recorder* recorder = Recorder::create();
    Node* runner = Node::create();
    mStage->addChild(runner);
    runner->runAction(
        Sequence::create({DelayTime::create(0.2f), CallFunc::create(recorder, callfunc_selector(Recorder::plain)),
                          DelayTime::create(0.2f), CallFunc::create(recorder, callfunc_selector(Recorder::plain))}));
    step(1.0);
    EXPECT_EQ(recorder->calls.size(), 2u);
    recorder->release();
}

// The orbit starts at angle 0 and turns by 90 over 0.2 seconds, with the radius held at 1.
TEST_F(ActionTest, OrbitCameraInterpolatesItsAnglesAndKeepsTheEndState) {
    Node* card = Node::create();
    mStage->addChild(card);
    card->runAction(engine::OrbitCamera::create(0.2f, 1, 0, 0, 90, 0, 0));
    // Half of the duration, hence 45 degrees.
    step(0.1);
    EXPECT_TRUE(card->getOrbit().active);
    EXPECT_NEAR(card->getOrbit().angleZ, 45.0f, 1e-3);
    EXPECT_FLOAT_EQ(card->getOrbit().radius, 1.0f);
    // The elapsed time is now 0.3 of 0.2 seconds; progress stops at the end, where unchecked
    // interpolation would give 135 degrees.
    step(0.2);
    EXPECT_FLOAT_EQ(card->getOrbit().angleZ, 90.0f) << "an overshooting frame ends exactly at the end angle";
    EXPECT_EQ(card->numberOfRunningActions(), 0u);
}

// The removal happens while the sequence is still being updated, and the 0.2-second frame has time
// left for the next call-back, which must not run any more.
TEST_F(ActionTest, ACallBackThatDestroysItsOwnNodeIsSafe) {
    Recorder* recorder = Recorder::create();
    Node* runner = Node::create();
    mStage->addChild(runner);
    runner->runAction(Sequence::create({DelayTime::create(0.1f),
                                        CallFunc::create(recorder, callfuncN_selector(Recorder::removeTarget)),
                                        CallFunc::create(recorder, callfunc_selector(Recorder::plain))}));
    engine::AutoreleasePool::getInstance()->drain();  // the stage now holds the only reference
    step(0.2);
    EXPECT_EQ(mStage->getChildrenCount(), 0u);
    EXPECT_TRUE(recorder->calls.empty()) << "the sequence stopped with its node";
    recorder->release();
}

// The test's own reference is one, the call-back's the second. Without the second, a target
// released early would leave the call-back with a dangling pointer.
TEST_F(ActionTest, ACallBackKeepsItsTargetAliveWhileItWaits) {
    Recorder* recorder = Recorder::create();
    Node* runner = Node::create();
    mStage->addChild(runner);
    runner->runAction(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create(recorder, callfunc_selector(Recorder::plain))}));
    engine::AutoreleasePool::getInstance()->drain();
    EXPECT_EQ(recorder->getReferenceCount(), 2u) << "the pending call-back holds its target";
    step(0.2);
    EXPECT_EQ(recorder->getReferenceCount(), 1u) << "and lets go once done";
    recorder->release();
}

TEST_F(ActionTest, ADelayOfTwoSecondsEndsOnTheHundredAndTwentiethFrame) {
    Recorder* recorder = Recorder::create();
    Node* runner = Node::create();
    mStage->addChild(runner);
    runner->runAction(
        Sequence::create({DelayTime::create(2.0f), CallFunc::create(recorder, callfunc_selector(Recorder::plain))}));
    // 119 frames make about 1.983 seconds, one frame short. The next brings the sum to 2.0, and
    // rounding from adding 1/60 over and over must not push the call-back to frame 121.
    step(1.0 / 60, 119);
    EXPECT_TRUE(recorder->calls.empty());
    step(1.0 / 60);
    EXPECT_EQ(recorder->calls.size(), 1u);
    recorder->release();
}

// Here the call-back's target is the node that runs it. A reference as in the case of a foreign
// target would close a ring from node to action to call-back and back, and none of them would be
// freed.
TEST_F(ActionTest, ANodeCallingItselfBackAndDroppedWithoutCleanupLeaksNothing) {
    engine::AutoreleasePool::getInstance()->drain();
    // Taken after a drain, so objects still waiting in the pool do not inflate the baseline.
    const std::size_t before = engine::Ref::liveObjectCount();
    Recorder* node = Recorder::create();
    mStage->addChild(node);
    node->runAction(
        Sequence::create({DelayTime::create(5.0f), CallFunc::create(node, callfunc_selector(Recorder::plain))}));
    node->release();  // the stage holds it now
    // Starts the five-second delay without finishing it, so the call-back is still pending when
    // the node is removed.
    step(1.0);
    mStage->removeChild(node, false);  // no cleanup: its action is only paused
    engine::AutoreleasePool::getInstance()->drain();
    EXPECT_EQ(engine::Ref::liveObjectCount(), before) << "the call-back must not keep its own node alive";
}
