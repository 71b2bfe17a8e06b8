#pragma once
// How a picture is seen from a camera circling its anchor point: what the renderer projects a
// turned quad by. A node holds one (an orbit-camera action leaves it there) and hands it to the
// renderer when it draws, so the type lives with the renderer, below the scene graph.

namespace engine {

// angleZ turns about the vertical axis (0 faces the viewer, 90 is edge-on), angleX tilts the
// orbit.
struct OrbitState {
    bool active = false;
    float radius = 1.0f;
    float angleZ = 0.0f;
    float angleX = 0.0f;
};

}  // namespace engine
