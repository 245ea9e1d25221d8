#include "content/scenes/BootScene.h"

#include "content/GameContent.h"
#include "engine/core/World.h"

namespace content {

void BuildBootScene(engine::World& world, const GameContent& content) {
    CreateGameManager(world, content);
}

}  // namespace content
