#pragma once
// Turns a node as seen by a camera orbiting its anchor point: over its duration the radius,
// the angle about the vertical axis (Z) and the tilt (X) move from their start values by their
// deltas. The node keeps the resulting OrbitState, which drawing turns into a rotation seen in
// perspective (a card half-way through a turn is a trapezoid).

#include "engine/actions/Action.h"

namespace engine {

class OrbitCamera : public ActionInterval {
public:
    static OrbitCamera* create(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                               float angleX, float deltaAngleX);
    void update(float t) override;

    float getRadius() const { return mRadius; }
    float getDeltaRadius() const { return mDeltaRadius; }
    float getAngleZ() const { return mAngleZ; }
    float getDeltaAngleZ() const { return mDeltaAngleZ; }
    float getAngleX() const { return mAngleX; }
    float getDeltaAngleX() const { return mDeltaAngleX; }

private:
    OrbitCamera(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ, float angleX,
                float deltaAngleX);
    float mRadius, mDeltaRadius, mAngleZ, mDeltaAngleZ, mAngleX, mDeltaAngleX;
};

}  // namespace engine
