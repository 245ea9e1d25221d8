#pragma once
#include "engine/math/Math.h"

namespace engine {

class Collider;

// One point where two colliders touch, as seen from the receiving side.
struct ContactPoint {
    Vec3 point{0.0f};      // midway between the two surfaces
    Vec3 normal{0.0f};     // unit, pointing from the other collider toward this one
    float separation = 0;  // negative while the shapes interpenetrate
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

}  // namespace engine
