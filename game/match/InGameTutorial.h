#pragma once
// The root of a level's tutorial overlay. While it is shown it may hide the top bar; the level
// controller waits its delay before the launcher wakes.
#include "engine/core/Component.h"

namespace game {

class InGameTutorial : public engine::Component {
  public:
    bool hideTopBar = false;
    float delayBallShooterTime = 0.0f;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
