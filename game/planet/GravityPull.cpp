/*
 * Turns each trigger overlap into a pull on the overlapping body, equally strong at every
 * distance.
 */
#include "game/planet/GravityPull.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace game {

void GravityPull::OnTriggerStay(engine::Collider& other) {
    engine::RigidBody* body = other.AttachedRigidBody();
    if (!body) return;
    const engine::Vec3 toward = GetTransform().Position() - body->GetTransform().Position();
    const float length = std::sqrt(glm::dot(toward, toward));
    // A body practically at the centre gets no push, because dividing by a zero length would yield
    // NaN.
    const engine::Vec3 direction = length < 0.00001f ? engine::Vec3(0.0f) : toward / length;
    body->AddForce(direction * kStrength, engine::ForceMode::Force);
}

}  // namespace game
