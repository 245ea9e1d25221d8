#pragma once
// Turns the planet until the core is hit. Its template carries the rotation as an authored description
// (AuthoredRotation on the same object); Setup() builds the tween on the level's transform from it and
// removes the description. A core hit kills a running rotation on the spot: the planet stops where it is.
#include "engine/core/Component.h"
#include "engine/core/EventChannel.h"
#include "engine/tween/Tween.h"

namespace game {

class Level;
struct RotationDescription;

class LevelRotationPattern : public engine::Component {
  public:
    Level* level = nullptr;       // the level to rotate
    engine::Tween rotationTween;  // the running rotation

    void Setup();

    void OnStart() override;
    void OnDestroy() override;

  private:
    void OnCoreHit();

    engine::ListenerId _coreHitListener = 0;
};

}  // namespace game
