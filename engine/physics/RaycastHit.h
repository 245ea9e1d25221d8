#pragma once
#include "engine/math/Math.h"

namespace engine {

class Collider;
class RigidBody;

// The answer of a ray cast.
struct RaycastHit {
    Collider* collider = nullptr;
    RigidBody* rigidbody = nullptr;  // the collider's attached body, if any
    Vec3 point{0.0f};
    Vec3 normal{0.0f};  // unit, facing back along the ray
    float distance = 0;
    // Interpolated texture coordinates of the struck triangle (mesh colliders); (0, 0) otherwise.
    Vec2 textureCoord{0.0f};
    // Index of the struck triangle in the mesh's index list / 3 (mesh colliders); -1 otherwise.
    int triangleIndex = -1;
    Vec3 barycentric{0.0f};
};

}  // namespace engine
