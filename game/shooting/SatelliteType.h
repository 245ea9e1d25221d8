#pragma once
// What a satellite gives when it is hit: coins, or the reveal of the planet's core (the level's star).
namespace game {

enum class SatelliteType { Coin = 0, Star = 1 };

}  // namespace game
