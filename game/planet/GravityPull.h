#pragma once
// A trigger that pulls bodies toward its own position: every physics step, each rigid body whose
// collider overlaps the trigger gets a continuous force of 10 toward this object. Scenes place it.
#include "engine/core/Component.h"

namespace game {

class GravityPull : public engine::Component {
  public:
    static constexpr float kStrength = 10.0f;

    void OnTriggerStay(engine::Collider& other) override;
};

}  // namespace game
