#pragma once
// The boot scene: the first scene the game opens. It holds the game-state object, which survives every
// later scene.

namespace engine {
class World;
}

namespace content {

struct GameContent;

void BuildBootScene(engine::World& world, const GameContent& content);

}  // namespace content
