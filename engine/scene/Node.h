#pragma once
// A scene-graph node: position, anchor point, content size, scale and visibility, z-ordered
// children that it holds one reference to, tags, a parent link, actions and timers.
//
// A node that is not on the stage (not running) has its timers and actions paused; entering
// resumes them; cleanup stops them for good. Removing a node without cleanup keeps them, so it
// can be added again later in the same state.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"
#include "engine/graphics/OrbitState.h"

namespace engine {

class Action;
class Renderer;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    virtual bool init();
    ~Node() override;

    // --- tree ---
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    Node* getChildByTag(int tag) const;
    // Ordered by z-order, then by arrival.
    const std::vector<Node*>& getChildren() const { return mChildren; }
    std::size_t getChildrenCount() const { return mChildren.size(); }
    Node* getParent() const { return mParent; }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void reorderChild(Node* child, int zOrder);
    int getTag() const { return mTag; }
    void setTag(int tag) { mTag = tag; }
    int getZOrder() const { return mZOrder; }

    // --- geometry, in the parent's points ---
    const Point& getPosition() const { return mPosition; }
    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getAnchorPoint() const { return mAnchorPoint; }
    virtual void setAnchorPoint(const Point& anchor);
    Point getAnchorPointInPoints() const {
        return {mAnchorPoint.x * mContentSize.width, mAnchorPoint.y * mContentSize.height};
    }
    const Size& getContentSize() const { return mContentSize; }
    virtual void setContentSize(const Size& size);
    float getScaleX() const { return mScaleX; }
    float getScaleY() const { return mScaleY; }
    float getScale() const { return mScaleX; }
    virtual void setScaleX(float scale);
    virtual void setScaleY(float scale);
    virtual void setScale(float scale);
    bool isVisible() const { return mVisible; }
    virtual void setVisible(bool visible);
    // The rotation an orbit-camera action leaves on this node.
    const OrbitState& getOrbit() const { return mOrbit; }
    void setOrbit(const OrbitState& orbit);

    // Parent space from this node's space: translate to position, scale, shift by the anchor.
    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    Point convertToWorldSpace(const Point& nodePoint) const;
    Point convertToNodeSpace(const Point& worldPoint) const;
    // The content rectangle in the parent's space (axis-aligned).
    Rect boundingBox() const;

    // --- lifecycle ---
    virtual void onEnter();
    virtual void onExit();
    // Stops every action and timer of this node and its children, for good.
    virtual void cleanup();
    bool isRunning() const { return mRunning; }

    // --- actions ---
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    std::size_t numberOfRunningActions() const;

    // --- timers ---
    // Calls the member callback on this node every interval seconds (every frame for 0).
    void schedule(SEL_SCHEDULE selector, float interval = 0.0f);
    void unschedule(SEL_SCHEDULE selector);
    void unscheduleAllSelectors();
    bool isScheduled(SEL_SCHEDULE selector) const;
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- drawing ---
    // Draws this node and its children: children with a negative z-order first, then the node
    // itself, then the rest.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    // What the node itself looks like; plain nodes draw nothing.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);

protected:
    Node();
    // Something on screen changed: the next frame must be drawn.
    static void markDirty();

private:
    void insertChild(Node* child, int zOrder);
    // The children as they are now, each retained until the returned guard goes: a child's
    // onEnter, onExit or cleanup may remove itself or its siblings.
    std::vector<Node*> retainedChildren() const;
    static void releaseAll(const std::vector<Node*>& nodes);
    bool startsPaused() const { return !mRunning || mPaused; }
    void detachChild(std::size_t index, bool cleanup);

    Point mPosition;
    Point mAnchorPoint;
    Size mContentSize;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    bool mVisible = true;
    bool mRunning = false;
    // Paused by pauseSchedulerAndActions: remembered here, so that timers and actions added
    // while paused start paused too, even when the node had none when it was paused.
    bool mPaused = false;
    OrbitState mOrbit;
    int mTag = kInvalidTag;
    int mZOrder = 0;
    Node* mParent = nullptr;  // not retained: the parent owns this node
    std::vector<Node*> mChildren;
};

}  // namespace engine
