#pragma once
// Marks the root of a full-screen take-over: the screen the "FullscreenTakeOver" scene shows (a gift,
// a duck, a new special ball). It has no fields and no behaviour of its own.
#include "engine/core/Component.h"

namespace content {

class TakeOverScreen : public engine::Component {};

}  // namespace content
