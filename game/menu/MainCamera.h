#pragma once
// A camera that settles back to a rotation (the identity) after anything turned it, a shake included.
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace game {

class MainCamera : public engine::Component {
  public:
    float lerpSpeed = 1.0f;

    void OnUpdate() override;

  private:
    engine::Quat _targetRotation = engine::math::Identity();
};

}  // namespace game
