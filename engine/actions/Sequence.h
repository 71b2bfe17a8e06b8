#pragma once
// Runs finite-time actions one after another on the same target.

#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

class Sequence : public ActionInterval {
public:
    // Null entries are skipped; an empty list gives an action that is done at once.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    ~Sequence() override;

    void willRunOn(Node* node) override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    explicit Sequence(std::vector<FiniteTimeAction*> actions, float duration);
    std::vector<FiniteTimeAction*> mActions;
    std::vector<float> mEnds;  // cumulative end time of each action
    std::size_t mCurrent = 0;
    bool mCurrentStarted = false;
};

}  // namespace engine
