#pragma once
// The point flying coins head for, as a rule the coin icon of a counter. A coin picks the active
// magnet of the highest priority when it appears (the first one found wins a tie).
#include "engine/core/Component.h"

namespace game {

class UICoinMagnet : public engine::Component {
  public:
    int priority = 0;
};

}  // namespace game
