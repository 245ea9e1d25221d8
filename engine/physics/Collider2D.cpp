/*
 * Enters flat colliders into the 2D physics world while they are enabled, and places their centre
 * from the current transform.
 */
#include "engine/physics/Collider2D.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2DWorld.h"

namespace engine {

namespace {
uint64_t g_nextSequence = 1;
}

Collider2D::Collider2D() : _sequence(g_nextSequence++) {}

Collider2D::~Collider2D() {
    if (_physics) _physics->Remove(*this);
}

Vec3 Collider2D::WorldCenter() const {
    // The offset is local, so scale and rotation act on it: (1, 0) at scale 2 lies 2 units from
    // the object.
    return GetTransform().TransformPoint(Vec3(_offset, 0.0f));
}

float Collider2D::WorldZ() const {
    return WorldCenter().z;
}

void Collider2D::OnEnable() {
    GetWorld().GetSystem<Physics2DWorld>().Add(*this);
}

void Collider2D::OnDisable() {
    if (_physics) _physics->Remove(*this);
}

void Collider2D::OnDestroy() {
    if (_physics) _physics->Remove(*this);
}

}  // namespace engine
