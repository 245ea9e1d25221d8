#pragma once
// What the planet reads of a shot ball that reaches it: its colour and kind, its body and the effects
// it leaves where it strikes. The launcher's Ball is one; the layers, the zones and the core meet
// balls through this side only.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/math/Color.h"
#include "game/config/BallType.h"

namespace engine {
class RigidBody;
}  // namespace engine

namespace game {

class ShotBall : public engine::Component {
  public:
    engine::Color color = engine::Color::White();
    engine::Ref<engine::RigidBody> rb;
    BallType ballType = BallType::Normal;
    engine::Template hitEffectTemplate;
    engine::Template wrongHitEffectTemplate;
    // Cleared once the ball can no longer hit anything or count as a miss (it was counted, or a glass
    // shield part took it).
    bool isActiveAndReadyToHit = true;

    bool IsSpecial() const { return ballType != BallType::Normal; }
};

}  // namespace game
