#pragma once
// The kinds of ball the launcher fires. The numbers are stored in the special-ball stock, so they
// never change.

namespace game {

enum class BallType { Normal = 0, Rainbow = 1, Bomb = 2, Propeller = 3 };

}  // namespace game
