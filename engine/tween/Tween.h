#pragma once
// A handle to one tween (made by the Tweens:: factories).
#include "engine/tween/TweenControls.h"

namespace engine {

class Tween : public TweenControls<Tween> {
  public:
    using TweenControls<Tween>::TweenControls;
};

}  // namespace engine
