#pragma once
// Taps the controls of the game's screens as a player's finger would: it finds where a control is on
// the screen through the camera that draws it, checks that a press there would really land on it
// (nothing in front, the control on the screen), and injects the press and the release at that pixel.
// What to tap, and when, is its caller's choice; it only knows how.
#include <optional>
#include <string_view>

#include "engine/math/Math.h"

namespace engine {
class Object;
class World;
}  // namespace engine

namespace game::FlowBot {

// The active object of that name, inside `under` when given (the whole scene otherwise); none when
// there is no such object or it is switched off.
engine::Object* FindActive(const engine::World& world, std::string_view name,
                           const engine::Object* under = nullptr);

// Where on the screen (pixels from the bottom left) a press lands on the object: its position seen
// through each enabled camera, the first whose press would find the object itself (or one of its
// parts). None when no such point is on the screen.
std::optional<engine::Vec2> TapPoint(engine::World& world, const engine::Object& control);

// Presses and releases at the control's tap point; false (and nothing injected) when it has none.
bool Tap(engine::World& world, const engine::Object& control);

}  // namespace game::FlowBot
