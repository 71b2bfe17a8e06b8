/*
 * Exercises the node tree: the order of children, parent links and reference counts, running
 * state, actions and nested transforms. Nodes from create() are held by the shared autorelease
 * pool until it is drained. A test that drains early therefore retains its nodes or attaches them
 * to a parent first, and the fixture drains again after each test.
 */
#include <gtest/gtest.h>

#include "engine/actions/DelayTime.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/scene/Node.h"

using engine::Node;
using engine::Point;

class NodeTest : public ::testing::Test {
protected:
    void TearDown() override { engine::AutoreleasePool::getInstance()->drain(); }
};

TEST_F(NodeTest, ChildrenAreOrderedByZThenByArrival) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, -1);
    parent->addChild(c, 1);
    parent->addChild(d, 0, 7);
    // Arrivals were a(1), b(-1), c(1), d(0). Sorting by z gives b, d, then the pair at 1, where a
    // came before c.
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, d, a, c}));
    EXPECT_EQ(parent->getChildByTag(7), d);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    parent->reorderChild(a, 1);  // same z again: now the latest arrival among equals
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, d, c, a}));
}

TEST_F(NodeTest, ADestroyedParentLeavesItsChildrenWithNoParent) {
    Node* parent = Node::create();
    parent->retain();
    Node* child = Node::create();
    child->retain();
    parent->addChild(child);
    ASSERT_EQ(child->getParent(), parent);
    // The drain takes away the references from create(). The parent is left with the test's one,
    // the child with two: the test's and the one addChild() took.
    engine::AutoreleasePool::getInstance()->drain();
    parent->release();  // destroyed now
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->getReferenceCount(), 1u) << "the parent gave up its reference";
    child->release();
}

TEST_F(NodeTest, ANodeHasOneParentAtATime) {
    Node* first = Node::create();
    Node* second = Node::create();
    Node* child = Node::create();
    first->addChild(child);
    // A child that already has a parent is refused, not moved.
    second->addChild(child);
    EXPECT_EQ(child->getParent(), first);
    EXPECT_EQ(second->getChildrenCount(), 0u);
}

TEST_F(NodeTest, RemovingWithoutCleanupKeepsActionsWithCleanupStopsThem) {
    Node* parent = Node::create();
    // The parent must be running first, so that children added below start running and isRunning()
    // has something to lose.
    parent->onEnter();
    Node* kept = Node::create();
    Node* cleaned = Node::create();
    kept->retain();
    cleaned->retain();
    parent->addChild(kept);
    parent->addChild(cleaned);
    kept->runAction(engine::DelayTime::create(5));
    cleaned->runAction(engine::DelayTime::create(5));
    parent->removeChild(kept, false);
    parent->removeChild(cleaned, true);
    EXPECT_EQ(kept->numberOfRunningActions(), 1u);
    EXPECT_EQ(cleaned->numberOfRunningActions(), 0u);
    EXPECT_FALSE(kept->isRunning());
    kept->release();
    cleaned->release();
    parent->onExit();
}

TEST_F(NodeTest, TransformsCombinePositionAnchorAndScaleOfAncestors) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2.0f);
    Node* child = Node::create();
    child->setContentSize(engine::Size(10, 20));
    child->setAnchorPoint(Point(0.5f, 0.5f));
    child->setPosition(10, 10);
    parent->addChild(child);
    // The child's centre sits at its position in the parent, scaled by the parent.
    EXPECT_EQ(child->convertToWorldSpace(Point(5, 10)), Point(120, 70));
    // The way back: (120 - 100) / 2 = 10 and (70 - 50) / 2 = 10 in the parent, less the child's
    // corner at (5, 0), gives (5, 10).
    EXPECT_EQ(child->convertToNodeSpace(Point(120, 70)), Point(5, 10));
    // The box is in the parent's space, so the parent's scale plays no part: 10 - 0.5 * 10 = 5 and
    // 10 - 0.5 * 20 = 0.
    EXPECT_EQ(child->boundingBox(), engine::Rect(5, 0, 10, 20));
}

namespace {
// A child that leaves its parent when it leaves the stage (as a menu moved between scenes may).
class Leaver : public Node {
public:
    static Leaver* create() {
        auto* leaver = new Leaver();
        leaver->autorelease();
        return leaver;
    }
    // The removal comes last because it may drop the last reference to this node, so no member may
    // be touched after it.
    void onExit() override {
        Node::onExit();
        removeFromParentAndCleanup(true);
    }
};
}  // namespace

TEST_F(NodeTest, AChildThatRemovesItselfOnExitIsSafeAndItsSiblingStillExits) {
    Node* parent = Node::create();
    parent->retain();
    parent->onEnter();
    Node* first = Leaver::create();
    Node* sibling = Node::create();
    sibling->retain();
    parent->addChild(first);
    parent->addChild(sibling);
    engine::AutoreleasePool::getInstance()->drain();  // the parent holds the leaver alone
    parent->onExit();
    EXPECT_FALSE(sibling->isRunning()) << "the sibling after a leaver is not skipped";
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{sibling}));

    parent->onEnter();
    Node* second = Leaver::create();
    parent->addChild(second);
    engine::AutoreleasePool::getInstance()->drain();
    parent->removeChild(second, true);  // its onExit removes it first; the cleanup after must be safe
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{sibling}));
    parent->onExit();
    sibling->release();
    parent->release();
}
