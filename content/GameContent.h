#pragma once
// The game's content as the application starts it: the shipped data, loaded and checked once, and
// every scene registered with the world by name.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/data/GameDataLoader.h"
#include "game/config/DuckItem.h"
#include "game/config/GameConfig.h"

namespace engine {
class World;
}
namespace game {
class GameManager;
}

namespace content {

// The name of the first scene the game opens.
inline constexpr const char* kBootScene = "Boot";

struct GameContent {
    std::filesystem::path dataDir;
    std::shared_ptr<const game::GameConfig> gameConfig;
    std::vector<std::shared_ptr<game::DuckItem>> ducks;
    std::vector<std::string> problems;  // one line per fault found in the shipped data
    bool usable = false;

    // Reads and checks the shipped data in dataDir and points the engine's resources at it.
    static GameContent Load(const std::filesystem::path& dataDir);
};

// Registers every scene of the game with the world (the boot scene first).
void RegisterScenes(engine::World& world, const GameContent& content);

// Creates the game-state object with its authored fields, as the boot scene holds it. The object is
// created inside the caller's scene build or, outside one, immediately.
game::GameManager* CreateGameManager(engine::World& world, const GameContent& content);

}  // namespace content
