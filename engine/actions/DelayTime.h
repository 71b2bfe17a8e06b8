#pragma once
// Waits: an interval that changes nothing, used in sequences before a call-back.

#include "engine/actions/Action.h"

namespace engine {

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    void update(float /*t*/) override {}

private:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

}  // namespace engine
