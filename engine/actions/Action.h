#pragma once
// Actions change a node over virtual time. The hierarchy: Action (runs on a target until done),
// FiniteTimeAction (has a duration), ActionInterval (spread over its duration) and
// ActionInstant (happens in one step).

#include "engine/core/Ref.h"
#include "engine/core/TimeTolerance.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Told once, when the action is handed to a node to run (before it starts).
    virtual void willRunOn(Node* /*node*/) {}
    virtual void startWithTarget(Node* target);
    virtual void stop();
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    // Applies the action at progress t, 0 to 1.
    virtual void update(float t) = 0;
    virtual bool isDone() const = 0;

    Node* getTarget() const { return mTarget; }
    Node* getOriginalTarget() const { return mOriginalTarget; }
    int getTag() const { return mTag; }
    void setTag(int tag) { mTag = tag; }

protected:
    Action() = default;

private:
    // Not retained: owned by the scene graph; the action manager drops the action with its node.
    Node* mTarget = nullptr;
    Node* mOriginalTarget = nullptr;
    int mTag = kInvalidTag;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return mDuration; }

protected:
    explicit FiniteTimeAction(float duration) : mDuration(duration < 0.0f ? 0.0f : duration) {}

private:
    float mDuration;
};

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    float getElapsed() const { return static_cast<float>(mElapsed); }

protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}

private:
    double mElapsed = 0.0;
};

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return mDone; }

protected:
    ActionInstant() : FiniteTimeAction(0.0f) {}

private:
    bool mDone = false;
};

}  // namespace engine
