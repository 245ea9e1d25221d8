#pragma once
// Removes its object once it has lived maxLifeSeconds of game time.
#include "engine/core/Component.h"

namespace Kettlewick {

class AutoDestroy : public engine::Component {
  public:
    float maxLifeSeconds = 10.0f;
    float startTime = 0.0f;

    void OnStart() override;
    void OnUpdate() override;
};

}  // namespace Kettlewick
