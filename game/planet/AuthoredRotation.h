#pragma once
// The rotation description a rotation-pattern template carries on its object. It does nothing by
// itself: the pattern reads it once, builds the tween and removes it.
#include "engine/core/Component.h"
#include "game/planet/RotationDescription.h"

namespace game {

class AuthoredRotation : public engine::Component {
  public:
    RotationDescription description;
};

}  // namespace game
