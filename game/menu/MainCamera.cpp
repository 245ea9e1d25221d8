/*
 * Turns the camera a little toward its resting rotation on each update until it is close enough.
 */
#include "game/menu/MainCamera.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void MainCamera::OnUpdate() {
    engine::Transform& t = GetTransform();
    const engine::Quat current = t.Rotation();
    // The absolute value matters because a quaternion and its negative are the same rotation.
    if (std::fabs(glm::dot(current, _targetRotation)) > 0.999999f) return;
    t.SetRotation(glm::normalize(glm::slerp(current, _targetRotation, engine::Time::Delta() * lerpSpeed)));
}

}  // namespace game
