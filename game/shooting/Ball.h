#pragma once
// One ball of the launcher: its colour and kind, its body, its trail and the effects it leaves where
// it strikes. It watches itself fall: below the funnel's mouth it counts as a miss (once), and far
// below the picture it goes away.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "game/config/BallType.h"
#include "game/planet/ShotBall.h"

namespace engine {
class FeedbackPlayer;
class Material;
class RigidBody;
class TrailRenderer;
}  // namespace engine

namespace game {

class Ball : public ShotBall {
  public:
    // Below this height a ball removes itself.
    static constexpr float kLostHeight = -50.0f;

    // ---- fields, in declaration order (colour, body, kind, effects and readiness: ShotBall) ----
    engine::Ref<engine::FeedbackPlayer> onShootFeedback;
    std::shared_ptr<engine::Material> aimMaterial;
    engine::Ref<engine::TrailRenderer> trail;
    engine::Vec3 startScale{1.0f};
    engine::Ref<engine::Object> _funnel;  // the funnel's target point, found at creation

    // ---- operations ----
    void SetColor(const engine::Color& c);
    void OnShoot();

    void OnCreate() override;
    void OnUpdate() override;

  private:
    void CountMiss();
};

}  // namespace game
