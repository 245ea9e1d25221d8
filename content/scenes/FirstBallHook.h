#pragma once
// On the launcher's object: the level's first ball comes a moment after the launcher first wakes
// (after its own colour pick, so the ball takes the switcher's colour). Later balls are the
// launcher's and the level controller's business.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {
class BallShooter;
}  // namespace game

namespace content {

class FirstBallHook : public engine::Component {
  public:
    static constexpr float kDelay = 0.5f;

    engine::Ref<game::BallShooter> launcher;

    void OnStart() override;
};

}  // namespace content
