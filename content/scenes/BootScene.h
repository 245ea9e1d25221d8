#pragma once
// The boot scene: the first scene the game opens. It holds the game-state object and the ad manager,
// which survive every later scene, the placeholder the local ad service shows its advertisements in,
// a splash with a loading mark, the welcome screen of the very first start (which also asks whether
// ads may be picked for the player's interests) and the loader that leads on to the first scene.
namespace engine {
class World;
}

namespace content {

struct GameContent;

void BuildBootScene(engine::World& world, const GameContent& content);

}  // namespace content
