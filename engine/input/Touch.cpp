/*
 * Tracks a touch's start, previous and current positions, all equal until the first move.
 */
#include "engine/input/Touch.h"

namespace engine {

Touch* Touch::create(int id, const Point& location) {
    auto* touch = new Touch(id, location);
    touch->autorelease();
    return touch;
}

Touch::Touch(int id, const Point& location)
    : mId(id), mLocation(location), mPreviousLocation(location), mStartLocation(location) {}

// The old location must be saved before it is overwritten.
void Touch::moveTo(const Point& location) {
    mPreviousLocation = mLocation;
    mLocation = location;
}

}  // namespace engine
