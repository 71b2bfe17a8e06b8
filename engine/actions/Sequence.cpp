/*
 * Plays actions back to back by mapping the sequence's own progress onto the child whose time span
 * contains it. mCurrent and mCurrentStarted record the child reached and whether it is under way:
 * startWithTarget rewinds them, update advances them, and stop uses them to stop a child left
 * half-way.
 */
#include "engine/actions/Sequence.h"

#include <algorithm>

namespace engine {
namespace {
float totalDuration(const std::vector<FiniteTimeAction*>& actions) {
    float total = 0.0f;
    for (const FiniteTimeAction* action : actions) {
        total += action->getDuration();
    }
    return total;
}
}  // namespace

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    std::vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* action : actions) {
        if (action != nullptr) {
            list.push_back(action);
        }
    }
    // Taken before the call because std::move may empty the list, and the order in which arguments
    // are evaluated is unspecified.
    const float duration = totalDuration(list);
    auto* sequence = new Sequence(std::move(list), duration);
    sequence->autorelease();
    return sequence;
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create({first, second});
}

Sequence::Sequence(std::vector<FiniteTimeAction*> actions, float duration)
    : ActionInterval(duration), mActions(std::move(actions)) {
    float end = 0.0f;
    for (FiniteTimeAction* action : mActions) {
        action->retain();
        end += action->getDuration();
        // Durations 0.5, 0 and 1 give ends 0.5, 0.5 and 1.5.
        mEnds.push_back(end);
    }
}

Sequence::~Sequence() {
    for (FiniteTimeAction* action : mActions) {
        action->release();
    }
}

void Sequence::willRunOn(Node* node) {
    for (FiniteTimeAction* action : mActions) {
        // The children are not handed to the manager themselves, so a nested CallFunc learns of
        // its node only through this.
        action->willRunOn(node);
    }
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    mCurrent = 0;
    mCurrentStarted = false;
}

void Sequence::stop() {
    if (mCurrentStarted && mCurrent < mActions.size()) {
        mActions[mCurrent]->stop();
    }
    mCurrentStarted = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    const float now = t * getDuration();
    // Finish every action whose end lies at or before now, then advance the current one.
    while (mCurrent < mActions.size()) {
        FiniteTimeAction* action = mActions[mCurrent];
        const float begin = mCurrent == 0 ? 0.0f : mEnds[mCurrent - 1];
        if (!mCurrentStarted) {
            action->startWithTarget(getTarget());
            mCurrentStarted = true;
        }
        const float duration = action->getDuration();
        // The test on t finishes the remaining children even if rounding leaves now short of the
        // last end.
        const bool finished = now + kTimeTolerance >= mEnds[mCurrent] || t >= 1.0f;
        // With durations 0.5, 0 and 1, t = 0.5 gives now = 0.75: the first two finish, and the
        // third gets (0.75 - 0.5) / 1 = 0.25.
        const float local = duration > 0.0f ? std::clamp((now - begin) / duration, 0.0f, 1.0f) : 1.0f;
        action->update(finished ? 1.0f : local);
        if (!finished) {
            return;
        }
        action->stop();
        mCurrentStarted = false;
        ++mCurrent;
        // Going on would start the next child on a null target.
        if (getTarget() == nullptr) {
            return;  // a call-back stopped this sequence
        }
    }
}

}  // namespace engine
