#pragma once
// One finger (or the mouse) on the screen, in world points: origin at the lower-left corner of
// the screen, y growing upwards.

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace engine {

class Touch : public Ref {
public:
    static Touch* create(int id, const Point& location);

    int getId() const { return mId; }
    const Point& getLocation() const { return mLocation; }
    const Point& getPreviousLocation() const { return mPreviousLocation; }
    const Point& getStartLocation() const { return mStartLocation; }
    void moveTo(const Point& location);

private:
    Touch(int id, const Point& location);
    int mId;
    Point mLocation;
    Point mPreviousLocation;
    Point mStartLocation;
};

}  // namespace engine
