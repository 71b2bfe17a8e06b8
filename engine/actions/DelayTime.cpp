/*
 * Creates autoreleased waits; the inherited interval stepping does the timing.
 */
#include "engine/actions/DelayTime.h"

namespace engine {

DelayTime* DelayTime::create(float duration) {
    auto* action = new DelayTime(duration);
    action->autorelease();
    return action;
}

}  // namespace engine
