#pragma once

#include "engine/core/Math.h"

namespace engine {

// A box that agents walk around, such as a building's footprint. The box is rotated by
// yawDegrees about +Y (the same rotation EulerDegrees({0, yawDegrees, 0}) gives a transform)
// around its center. It blocks the ground wherever its vertical extent reaches into the
// agent's clearance above the ground; a box wholly above the agents' heads or under the
// ground blocks nothing.
struct NavObstacle {
    Vector3 center{0.0f};
    Vector3 halfExtents{0.5f};  // metres, each >= 0
    float yawDegrees = 0.0f;
};

}  // namespace engine
