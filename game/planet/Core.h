#pragma once
// The target at the planet's centre. It starts hidden (the match controller shows it once enough zones
// were hit in a row); the first shot ball that reaches it hits it, which raises the registry's
// core-hit channel once: the rotation stops, the shield opens and what is left of the planet bursts.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {
class Collider;
class Object;
}  // namespace engine

namespace game {

class Level;

class Core : public engine::Component {
  public:
    Level* level = nullptr;
    bool _isHit = false;
    engine::Vec3 _startScale{1.0f};

    bool isHit() const { return _isHit; }
    // Only the first call counts.
    void Hit();

    void OnCreate() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
