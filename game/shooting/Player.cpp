/*
 * Fits the camera rig's distance to the planet and hands the launcher the matching target
 * distance. OnCreate and a short timer after OnStart place the rig at once, while OnUpdate eases
 * it toward its place as the planet's radius changes. Nothing moves until the level is ready and
 * has its configuration, so UpdatePos can be called early.
 */
#include "game/shooting/Player.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Timers.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/services/Services.h"
#include "game/planet/Level.h"
#include "game/shooting/BallShooter.h"

namespace game {

float Player::RigZ(float radius) {
    // Both values are negative, so the minimum is the one farther away: radius 4 gives -14.6 and
    // therefore -15, radius 10 gives -36.5.
    return std::min(-3.65f * radius, -15.0f);
}

void Player::OnCreate() {
    engine::Services::Display().SetTargetFrameRate(60);
    _ballShooter = GetObject().GetComponentInChildren<BallShooter>(true);
    _level = GetWorld().FindFirst<Level>(true);
    _cam = GetObject().GetComponentInChildren<engine::Camera>(true);
    if (engine::Camera* cam = _cam.Get()) _initialCamRotation = cam->GetTransform().LocalRotation();
    UpdatePos(1.0f, false);
}

void Player::OnStart() {
    // The level may have become ready in the meantime.
    engine::Timers::After(0.1f, [this] { UpdatePos(1.0f, false); }, {.owner = this});
}

void Player::OnUpdate() {
    UpdatePos(engine::Time::Delta(), true);
    if (engine::Camera* cam = _cam.Get()) {
        engine::Transform& t = cam->GetTransform();
        engine::Quat from = t.LocalRotation();
        engine::Quat to = _initialCamRotation;
        // A quaternion and its negative are the same rotation. Flipping the sign when the dot
        // product is negative makes the camera turn back the short way.
        if (glm::dot(from, to) < 0.0f) to = -to;
        const float k = std::clamp(2.0f * engine::Time::Delta(), 0.0f, 1.0f);
        // The blend of two unit quaternions is shorter than one, so it must be normalized to
        // remain a rotation.
        t.SetLocalRotation(glm::normalize(from + (to - from) * k));
    }
}

void Player::UpdatePos(float lerpTime, bool shouldLerp) {
    if (!_level) _level = GetWorld().FindFirst<Level>(true);
    // The scene may put the launcher on the rig after the rig was made.
    if (!_ballShooter) _ballShooter = GetObject().GetComponentInChildren<BallShooter>(true);
    const Level* level = _level.Get();
    if (!level || !level->IsReady || !level->LevelConfig) return;
    // Once the planet is smaller than its start radius, the rig comes no closer.
    const float r = std::max(level->Radius(), static_cast<float>(level->LevelConfig->startRadius));
    const float z = RigZ(r);
    // Taken from the rig's final z and not from where it is now, so the launcher has the settled
    // distance while the rig still moves. For radius 10 that is 36.5 - 10 = 26.5.
    if (BallShooter* shooter = _ballShooter.Get()) shooter->targetDistance = -z - r;
    engine::Transform& t = GetTransform();
    if (!shouldLerp) {
        t.SetPosition({0.0f, 0.0f, z});
        return;
    }
    const float current = t.Position().z;
    const float k = std::min(1.0f, std::max(0.0f, lerpTime));
    t.SetPosition({0.0f, 0.0f, current + k * (z - current)});
}

}  // namespace game
