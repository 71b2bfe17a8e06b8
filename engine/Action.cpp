/*
 * Gives timed and one-shot actions their common stepping: elapsed time becomes progress from 0 to
 * 1, which is handed to update.
 */
#include "engine/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    mTarget = target;
    mOriginalTarget = target;
}

void Action::stop() { mTarget = nullptr; }

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    mElapsed = 0.0f;
}

void ActionInterval::step(float dt) {
    mElapsed += dt;
    const float duration = getDuration();
    // A zero duration skips the division and counts as complete; overshoot is clamped, so 0.6 s
    // into 0.5 s gives 1.
    update(duration > 0.0f ? std::clamp(mElapsed / duration, 0.0f, 1.0f) : 1.0f);
}

bool ActionInterval::isDone() const { return mElapsed >= getDuration(); }

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    mDone = false;
}

void ActionInstant::step(float /*dt*/) {
    mDone = true;
    update(1.0f);
}

}  // namespace engine
