#pragma once
// Point tests against the flat colliders of the current world (World::Current()).
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"

namespace engine {

class Collider2D;

namespace Physics2D {

// The topmost collider under the world point (nearest the camera, then latest created), or none.
Collider2D* OverlapPoint(const Vec2& worldPoint, LayerMask mask = LayerMask::Everything());
std::vector<Collider2D*> OverlapPointAll(const Vec2& worldPoint, LayerMask mask = LayerMask::Everything());

}  // namespace Physics2D
}  // namespace engine
