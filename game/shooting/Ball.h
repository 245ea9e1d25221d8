#pragma once
// One ball of the launcher: its colour and kind, its body, its trail and the effects it leaves where
// it strikes. It watches itself fall: below the funnel's mouth it counts as a miss (once), and far
// below the picture it goes away.
#include <functional>
#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "game/config/BallType.h"

namespace engine {
class FeedbackPlayer;
class Material;
class RigidBody;
class TrailRenderer;
}  // namespace engine

namespace game {

class Ball : public engine::Component {
  public:
    // Below this height a ball removes itself.
    static constexpr float kLostHeight = -50.0f;

    // Where the scene's funnel wants falling things (its target point), if the scene has a funnel.
    // The funnel sets this when it comes; without it a ball only counts the miss at kLostHeight.
    static inline std::function<std::optional<engine::Vec3>()> findFunnelTarget;

    // ---- fields, in declaration order ----
    engine::Color color = engine::Color::White();
    engine::Ref<engine::RigidBody> rb;
    BallType ballType = BallType::Normal;
    engine::Ref<engine::FeedbackPlayer> onShootFeedback;
    std::shared_ptr<engine::Material> aimMaterial;
    engine::Ref<engine::TrailRenderer> trail;
    engine::Template hitEffectTemplate;
    engine::Template wrongHitEffectTemplate;
    engine::Vec3 startScale{1.0f};
    bool isActiveAndReadyToHit = true;
    std::optional<engine::Vec3> _funnel;  // the funnel's target point, found at creation

    // ---- operations ----
    void SetColor(const engine::Color& c);
    void OnShoot();
    bool IsSpecial() const { return ballType != BallType::Normal; }

    void OnCreate() override;
    void OnUpdate() override;

  private:
    void CountMiss();
};

}  // namespace game
