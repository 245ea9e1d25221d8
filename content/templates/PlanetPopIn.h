#pragma once
// Grows its object from nothing to its scale whenever it is switched on (the core's reveal).
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/tween/Tweens.h"

namespace content {

class PlanetPopIn : public engine::Component {
  public:
    float duration = 0.5f;

    void OnEnable() override {
        engine::Transform& t = GetTransform();
        engine::Tweens::Kill(t, true);  // a pop still running ends at its full scale first
        const engine::Vec3 s = t.LocalScale();
        if (glm::dot(s, s) > 0.0f) _restScale = s;
        t.SetLocalScale(engine::Vec3(0.0f));
        engine::Tweens::Scale(t, _restScale, duration).SetEase(engine::Ease::OutBack);
    }

  private:
    engine::Vec3 _restScale{1.0f};
};

}  // namespace content
