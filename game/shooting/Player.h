#pragma once
// The level's camera-and-launcher rig: it backs away from the planet (or comes closer) so that the
// planet fits the screen, and tells the launcher how far away the planet is. Its camera settles back
// to the rotation it started with, undoing any shake.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {
class Camera;
}

namespace game {

class BallShooter;
class Level;

class Player : public engine::Component {
  public:
    // The rig's z for a planet of radius r: 15 units for small planets, then 3.65 units per unit of
    // radius.
    static float RigZ(float radius);
    // The launcher's distance to the planet's surface for that rig.
    static float TargetDistance(float radius) { return -RigZ(radius) - radius; }

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    // Fits the rig to the planet: at once, or closing min(1, lerpTime) of the way.
    void UpdatePos(float lerpTime, bool shouldLerp);

  private:
    engine::Ref<Level> _level;
    engine::Ref<BallShooter> _ballShooter;
    engine::Ref<engine::Camera> _cam;
    engine::Quat _initialCamRotation = engine::math::Identity();
};

}  // namespace game
