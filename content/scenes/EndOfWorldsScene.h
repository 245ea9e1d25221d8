#pragma once
// "EndOfWorlds": the closing scene after the last world's bonus level. Every world the player
// restored circles a glowing pearl under the stars; the player's totals and a thank-you fade in, and
// a button leads back to the menu.
namespace engine {
class World;
}

namespace content::EndOfWorldsScene {

void Build(engine::World& world);

}  // namespace content::EndOfWorldsScene
