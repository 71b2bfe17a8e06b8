/*
 * Implements the scene tree: ownership of children, transforms, stage lifecycle and drawing order.
 * A parent holds one reference to each child and keeps its list sorted by z-order, which visit
 * relies on to draw some children behind the node and the rest in front. Running state spreads
 * down from onEnter and onExit, while actions and timers live in the director's action manager and
 * scheduler, keyed by the node. Callbacks may change the tree while it is being walked, so
 * lifecycle walks use a retained copy of the list. Changes that affect the picture mark the
 * director dirty.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/graphics/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace engine {

Node* Node::create() {
    auto* node = new Node();
    return engine::autoreleasedOrNull(node, node->init());
}

Node::Node() = default;

bool Node::init() { return true; }

Node::~Node() {
    Director* director = Director::getInstance();
    // The scheduler keeps a plain pointer to its target, so the node's entries must go before its
    // memory does.
    director->getActionManager()->removeAllActionsFromTarget(this);
    director->getScheduler()->unscheduleAllForTarget(this);
    std::vector<Node*> children;
    // Emptying the list first means that code run by a child's release sees no children here,
    // rather than a list half released.
    children.swap(mChildren);
    for (Node* child : children) {
        child->mParent = nullptr;  // a child that outlives us must not point at freed memory
        child->release();
    }
}

void Node::markDirty() { Director::getInstance()->markDirty(); }

// --- tree ---

void Node::addChild(Node* child) {
    // The child's own z-order and tag are read here, before the last overload can turn a null
    // child away, hence the null checks.
    addChild(child, child != nullptr ? child->mZOrder : 0, child != nullptr ? child->mTag : kInvalidTag);
}

void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child != nullptr ? child->mTag : kInvalidTag); }

void Node::addChild(Node* child, int zOrder, int tag) {
    if (child == nullptr || child == this || child->mParent != nullptr) {
        return;  // a node has one parent at a time
    }
    child->retain();
    child->mTag = tag;
    insertChild(child, zOrder);
    child->mParent = this;
    markDirty();
    // Entering comes last, when the child is already in the list and linked to its parent, so its
    // onEnter can look up the tree or even remove itself.
    if (mRunning) {
        child->onEnter();
    }
}

void Node::insertChild(Node* child, int zOrder) {
    child->mZOrder = zOrder;
    // upper_bound finds the place after the children with an equal z-order: adding 0 to a list of
    // 0, 0, 5 puts the child at index 2, before the 5.
    auto position = std::upper_bound(mChildren.begin(), mChildren.end(), zOrder,
                                     [](int z, const Node* other) { return z < other->mZOrder; });
    mChildren.insert(position, child);
}

void Node::reorderChild(Node* child, int zOrder) {
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (it == mChildren.end()) {
        return;
    }
    // The child goes back in behind its equals even when its z-order is unchanged: with A and B
    // both at 0, reordering A to 0 gives B, A. It keeps its parent's reference and is neither
    // exited nor entered.
    mChildren.erase(it);
    insertChild(child, zOrder);
    markDirty();
}

Node* Node::getChildByTag(int tag) const {
    // Tags need not be unique; the first match in drawing order wins. Asking for kInvalidTag finds
    // the first untagged child.
    for (Node* child : mChildren) {
        if (child->mTag == tag) {
            return child;
        }
    }
    return nullptr;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (mParent != nullptr) {
        mParent->removeChild(this, cleanup);
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (it != mChildren.end()) {
        detachChild(static_cast<std::size_t>(it - mChildren.begin()), cleanup);
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // The list is checked afresh on each round because a child's onExit may add or remove others;
    // children added meanwhile are removed too.
    while (!mChildren.empty()) {
        detachChild(mChildren.size() - 1, cleanup);
    }
}

// Exit and cleanup run while the child is still in the list and linked to its parent, so its
// callbacks can still reach the tree.
void Node::detachChild(std::size_t index, bool cleanup) {
    Node* child = mChildren[index];
    child->retain();  // its onExit may remove it from us first
    if (child->mRunning) {
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    // onExit may have changed the children; find the child again.
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    // If the child is no longer listed, a nested removal has already dropped the parent's
    // reference, and releasing it again here would be one too many.
    if (it != mChildren.end()) {
        mChildren.erase(it);
        child->mParent = nullptr;
        child->release();  // our reference as its parent
    }
    markDirty();
    child->release();
}

// --- geometry ---

void Node::setPosition(const Point& position) {
    mPosition = position;
    markDirty();
}

void Node::setAnchorPoint(const Point& anchor) {
    mAnchorPoint = anchor;
    markDirty();
}

void Node::setContentSize(const Size& size) {
    mContentSize = size;
    markDirty();
}

void Node::setScaleX(float scale) {
    mScaleX = scale;
    markDirty();
}

void Node::setScaleY(float scale) {
    mScaleY = scale;
    markDirty();
}

void Node::setScale(float scale) {
    // Both fields are written directly, so a subclass that overrides setScaleX or setScaleY must
    // override this method as well.
    mScaleX = scale;
    mScaleY = scale;
    markDirty();
}

void Node::setVisible(bool visible) {
    mVisible = visible;
    markDirty();
}

void Node::setOrbit(const OrbitState& orbit) {
    mOrbit = orbit;
    markDirty();
}

// With position (100, 50), scale 2, size 40 by 20 and anchor (0.5, 0.5), the anchor lies at (20,
// 10) and the offset is (60, 30), so the anchor point lands exactly on (100, 50). The orbit is not
// part of this transform, so boundingBox and the space conversions ignore it.
AffineTransform Node::nodeToParentTransform() const {
    const Point anchor = getAnchorPointInPoints();
    // p' = position + scale * (p - anchor)
    return {mScaleX, 0.0f, 0.0f, mScaleY, mPosition.x - mScaleX * anchor.x, mPosition.y - mScaleY * anchor.y};
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform transform = nodeToParentTransform();
    for (const Node* parent = mParent; parent != nullptr; parent = parent->mParent) {
        // Each ancestor is applied outside what has been gathered so far, the same order in which
        // visit combines transforms on the way down.
        transform = parent->nodeToParentTransform().concat(transform);
    }
    return transform;
}

Point Node::convertToWorldSpace(const Point& nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

Point Node::convertToNodeSpace(const Point& worldPoint) const {
    const AffineTransform t = nodeToWorldTransform();  // axis-aligned: no rotation, no skew
    // Undoes scale and offset: with a = 2 and tx = 60, world x 100 gives 20. An axis scaled to
    // zero has no inverse, so its coordinate becomes 0 instead of a division by zero.
    const float x = t.a != 0.0f ? (worldPoint.x - t.tx) / t.a : 0.0f;
    const float y = t.d != 0.0f ? (worldPoint.y - t.ty) / t.d : 0.0f;
    return {x, y};
}

Rect Node::boundingBox() const {
    const AffineTransform t = nodeToParentTransform();
    const Point a = t.apply(Point(0, 0));
    const Point b = t.apply(Point(mContentSize.width, mContentSize.height));
    // A negative scale swaps the corners: width 40 at x 100 with scale -1 and anchor 0 runs from
    // 100 to 60, and min and abs turn that into x 60, width 40.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// --- lifecycle ---

std::vector<Node*> Node::retainedChildren() const {
    // Each call must be paired with releaseAll on the returned list, or the children leak.
    for (Node* child : mChildren) {
        child->retain();
    }
    return mChildren;
}

void Node::releaseAll(const std::vector<Node*>& nodes) {
    for (Node* node : nodes) {
        node->release();
    }
}

void Node::onEnter() {
    mRunning = true;
    // This also lifts a pause set by pauseSchedulerAndActions before the node entered.
    resumeSchedulerAndActions();
    // Children added meanwhile are entered by addChild, since this node now runs.
    const std::vector<Node*> children = retainedChildren();
    for (Node* child : children) {
        // A sibling's onEnter may have removed this child since the copy was made, or it may
        // already have been entered.
        if (child->mParent == this && !child->mRunning) {
            child->onEnter();
        }
    }
    releaseAll(children);
}

void Node::onExit() {
    pauseSchedulerAndActions();
    mRunning = false;
    const std::vector<Node*> children = retainedChildren();
    for (Node* child : children) {
        if (child->mRunning) {
            child->onExit();
        }
    }
    releaseAll(children);
}

// Goes through the whole subtree whether or not it is running, so a detached branch can be cleaned
// up too.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    const std::vector<Node*> children = retainedChildren();
    for (Node* child : children) {
        child->cleanup();
    }
    releaseAll(children);
}

// --- actions ---

Action* Node::runAction(Action* action) {
    Director::getInstance()->getActionManager()->addAction(action, this, startsPaused());
    markDirty();
    return action;
}

void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { Director::getInstance()->getActionManager()->removeAction(action); }

std::size_t Node::numberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->numberOfRunningActionsInTarget(this);
}

// --- timers ---

void Node::schedule(SEL_SCHEDULE selector, float interval) {
    // The scheduler uses the paused argument only when this is the target's first timer; later
    // ones share the state its entry already has.
    Director::getInstance()->getScheduler()->scheduleSelector(selector, this, interval, startsPaused());
}

void Node::unschedule(SEL_SCHEDULE selector) {
    Director::getInstance()->getScheduler()->unscheduleSelector(selector, this);
}

void Node::unscheduleAllSelectors() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

bool Node::isScheduled(SEL_SCHEDULE selector) const {
    return Director::getInstance()->getScheduler()->isScheduled(selector, this);
}

void Node::pauseSchedulerAndActions() {
    mPaused = true;
    Director* director = Director::getInstance();
    director->getScheduler()->pauseTarget(this);
    director->getActionManager()->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    mPaused = false;
    Director* director = Director::getInstance();
    director->getScheduler()->resumeTarget(this);
    director->getActionManager()->resumeTarget(this);
}

// --- drawing ---

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Hiding a node hides its whole subtree, since the children are never visited.
    if (!mVisible) {
        return;
    }
    const AffineTransform world = parentToWorld.concat(nodeToParentTransform());
    // One index serves both loops: with z-orders -2, -1, 0, 3 the first stops at index 2, the node
    // draws itself, and the second goes on from there.
    std::size_t i = 0;
    for (; i < mChildren.size() && mChildren[i]->mZOrder < 0; ++i) {
        mChildren[i]->visit(renderer, world);
    }
    // This must follow the first loop, because each visible child drawn there sets the renderer's
    // transform to its own.
    renderer.setNodeToWorld(world);  // immediate drawing inside draw() works in this node's space
    draw(renderer, world);
    for (; i < mChildren.size(); ++i) {
        mChildren[i]->visit(renderer, world);
    }
}

void Node::draw(Renderer& /*renderer*/, const AffineTransform& /*nodeToWorld*/) {}

}  // namespace engine
