#pragma once
// Marks the root of a lesson the menu shows on its next visit after a level (the level's
// menuTutorialTemplate). It has no fields and no behaviour of its own.
#include "engine/core/Component.h"

namespace content {

class InMenuTutorial : public engine::Component {};

}  // namespace content
