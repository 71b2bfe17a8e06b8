/*
 * Turns frame times into progress for timed actions, and gives instant ones a single update at
 * full progress.
 */
#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    mTarget = target;
    mOriginalTarget = target;
}

void Action::stop() { mTarget = nullptr; }

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    mElapsed = 0.0;
}

void ActionInterval::step(float dt) {
    mElapsed += dt;
    const double duration = getDuration();
    // Within kTimeTolerance of the end, progress is already 1. isDone applies the same tolerance,
    // so a step that leaves the action done has also updated it at 1.
    const double progress = duration > 0.0 && mElapsed + kTimeTolerance < duration ? mElapsed / duration : 1.0;
    update(static_cast<float>(std::clamp(progress, 0.0, 1.0)));
}

bool ActionInterval::isDone() const { return mElapsed + kTimeTolerance >= getDuration(); }

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    mDone = false;
}

void ActionInstant::step(float /*dt*/) {
    mDone = true;
    update(1.0f);
}

}  // namespace engine
