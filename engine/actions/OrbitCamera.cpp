/*
 * Builds the orbit action and, on each update, hands the target a complete new OrbitState. Values
 * are worked out from the start values and t, not added up frame by frame, so the frame rate
 * leaves no drift.
 */
#include "engine/actions/OrbitCamera.h"

#include "engine/scene/Node.h"

namespace engine {

OrbitCamera* OrbitCamera::create(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                 float angleX, float deltaAngleX) {
    auto* action = new OrbitCamera(duration, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX);
    action->autorelease();
    return action;
}

OrbitCamera::OrbitCamera(float duration, float radius, float deltaRadius, float angleZ, float deltaAngleZ, float angleX,
                         float deltaAngleX)
    : ActionInterval(duration),
      mRadius(radius),
      mDeltaRadius(deltaRadius),
      mAngleZ(angleZ),
      mDeltaAngleZ(deltaAngleZ),
      mAngleX(angleX),
      mDeltaAngleX(deltaAngleX) {}

void OrbitCamera::update(float t) {
    if (Node* target = getTarget()) {
        OrbitState orbit;
        // This action does not clear the flag when it ends or is stopped.
        orbit.active = true;
        orbit.radius = mRadius + mDeltaRadius * t;
        // From 0 with a delta of 90, t = 0.5 gives 45; a negative delta turns the other way.
        orbit.angleZ = mAngleZ + mDeltaAngleZ * t;
        orbit.angleX = mAngleX + mDeltaAngleX * t;
        target->setOrbit(orbit);
    }
}

}  // namespace engine
