#pragma once
// Follows a target's position, closing a fraction of the gap every frame.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
}

namespace game {

class LerpToTarget : public engine::Component {
  public:
    float lerpSpeed = 1.0f;
    engine::Ref<engine::Object> target;

    void OnUpdate() override;
};

}  // namespace game
