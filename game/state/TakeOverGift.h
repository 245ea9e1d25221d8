#pragma once
// A gift to show on the gift take-over screen: the template of the wrapped gift (with its Gift
// component). A type of its own so that showing a gift and showing a take-over screen read apart.
#include "engine/core/Template.h"

namespace game {

struct TakeOverGift {
    engine::Template giftTemplate;
};

}  // namespace game
