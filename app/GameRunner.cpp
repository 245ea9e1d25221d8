#include "app/GameRunner.h"

#include <cstdio>
#include <filesystem>

#include "app/DataPaths.h"
#include "content/GameContent.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/store/KeyValueStore.h"
#include "game/state/GameManager.h"
#include "game/state/PlayerStore.h"

namespace app {

namespace {
// Without a window the game runs this long when no frame count was asked for.
constexpr int kDefaultHeadlessFrames = 120;
}  // namespace

int RunGame(const Options& options, const std::string& shippedDataDir) {
    engine::Dev::SetAuthoringEnvironment(options.dev);
    content::GameContent gameContent = content::GameContent::Load(shippedDataDir);
    if (!gameContent.usable) {
        std::fprintf(stderr, "pearlfall: the game data in %s is not usable (see the lines above)\n",
                     shippedDataDir.c_str());
        return 1;
    }

    const std::string playerDir = PlayerDataDirectory(options.dataDir);
    if (playerDir.empty()) {
        std::fprintf(stderr, "pearlfall: cannot use the data folder '%s'\n", options.dataDir.c_str());
        return 1;
    }
    engine::KeyValueStore store;
    store.Open((std::filesystem::path(playerDir) / "save.db").string());
    game::SetPlayerStore(&store);

    int frames = options.frames;
    {
        engine::World world;
        content::RegisterScenes(world, gameContent);
        const std::string first = options.scene.empty() ? content::kBootScene : options.scene;
        if (!world.HasScene(first)) {
            std::fprintf(stderr, "pearlfall: --scene: there is no scene named '%s'\n", first.c_str());
            game::SetPlayerStore(nullptr);
            return 2;
        }
        world.LoadSceneNow(first);
        if (const auto* manager = world.FindFirst<game::GameManager>()) {
            std::fprintf(stderr,
                         "pearlfall: %zu worlds, %zu gems in the catalogue; player at world %d, level %d "
                         "(%d levels won), %d coins, %zu gems owned\n",
                         gameContent.gameConfig->worlds.size(), manager->AllGems.size(), manager->WorldIndex,
                         manager->LevelIndex, manager->LevelCount, manager->Coins,
                         manager->unlockedGems.size());
        }
        if (frames < 0) frames = kDefaultHeadlessFrames;
        const engine::HeadlessRun run = engine::HeadlessDriver::Run(world, frames);
        std::fprintf(stderr, "pearlfall: ran %d frames%s; the save is in %s\n", run.framesRun,
                     run.interrupted ? " (interrupted)" : "", store.Path().c_str());
    }
    game::SetPlayerStore(nullptr);
    return 0;
}

}  // namespace app
