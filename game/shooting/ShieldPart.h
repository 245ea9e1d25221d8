#pragma once
// One piece of a shield. A metal part deflects a shot ball, which then counts as a miss; a glass part
// shatters and takes the ball out of play. A bomb ball explodes against whichever part it strikes.
#include <functional>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace engine {
class Object;
struct ContactPoint;
}  // namespace engine

namespace game {

class Ball;

class ShieldPart : public engine::Component {
  public:
    // Shards are pushed along the part's own outward line, blown away from the hit and lifted.
    static constexpr float kShardOutwardForce = 200.0f;
    static constexpr float kShardExplosionForce = 250.0f;
    static constexpr float kShardExplosionRadius = 3.0f;
    static constexpr float kShardUpwardForce = 200.0f;
    // A face of a part whose normal is within about 60 degrees of the way out from the shield's centre
    // is its outer face; the others are its sides and its inner face.
    static constexpr float kOuterFaceCos = 0.5f;
    // Metal gives a ball back this share of the speed it struck with, so a deflected ball flies off
    // the shield instead of dropping dead against it; glass breaks and gives nothing back.
    static constexpr float kMetalBounciness = 0.75f;

    // Told about the hit effect a bomb ball leaves against a part, right after it is instantiated and
    // before it first runs: the bomb's explosion marks itself as a shield hit there (it then breaks
    // shield parts instead of the planet). Without it the effect runs as it is.
    static inline std::function<void(engine::Object& hitEffect)> onBombHitEffect;

    bool isGlass = false;

    // Breaks the part into shards (the registry's glass or shield effect) and removes it.
    void Shatter(const engine::Vec3& point);
    // Tints a metal part; glass keeps its colour.
    void SetBaseColor(const engine::Color& color);
    // Puts the registry's glass or metal material on the part, and the matching surface on its
    // collider (springy metal, dead glass).
    void SetUp();

    void OnCreate() override;
    void OnStart() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

  private:
    void ApplySurface();
    // A fast ball can be carried deep into a thin plate within one physics step, and the contact then
    // pushes it out on the far side, or out of the plate's side into a window next to it; metal must
    // still turn it back. approach: the ball's velocity as it met the plate.
    // contact: one point of the contact, as found when the step began.
    void KeepOutside(Ball& ball, const engine::Vec3& shieldCentre, const engine::Vec3& approach,
                     const engine::ContactPoint& contact) const;
    bool _shattered = false;
};

}  // namespace game
