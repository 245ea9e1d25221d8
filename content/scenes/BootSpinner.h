#pragma once
// The boot screen's loading mark: an arc that turns while the game gets ready (unscaled time, so it
// turns whatever the time scale).
#include "engine/core/Component.h"

namespace content {

class BootSpinner : public engine::Component {
  public:
    float turnsPerSecond = 0.8f;
    void OnUpdate() override;

  private:
    float _angle = 0;
};

}  // namespace content
