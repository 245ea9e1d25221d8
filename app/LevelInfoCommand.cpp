/*
 * Prints one JSON line for each level in the asked-for range, describing the configuration the
 * game would choose for it and, on request, the planet built from it. RunLevelInfo loads the
 * content, checks the world index, puts a snapshot of the save in place as the player store and
 * then steps one GameManager through the levels. The store has to be in place before the manager
 * is created and stay there until the world has shut down, so the world lives in an inner scope.
 */
#include "app/LevelInfoCommand.h"

#include <filesystem>
#include <ostream>
#include <system_error>

#include <unistd.h>

#include "content/GameContent.h"
#include "content/scenes/MainPlanetScene.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/Json.h"
#include "engine/store/KeyValueStore.h"
#include "game/planet/LevelConfigChoice.h"
#include "game/state/GameManager.h"
#include "game/state/PlayerStore.h"

namespace app {
namespace fs = std::filesystem;

namespace {

// level-info must never change the player's save, so it reads a private copy of it.
class SaveSnapshot {
  public:
    // The store is closed before its folder is removed. For an in-memory store _dir is empty and
    // there is nothing to remove.
    ~SaveSnapshot() {
        _store.Close();
        std::error_code ec;
        if (!_dir.empty()) fs::remove_all(_dir, ec);
    }

    bool Open(const std::string& dataDir, std::ostream& err) {
        const fs::path save = fs::path(dataDir) / "save.db";
        std::error_code ec;
        // Having no save is not an error: the levels are then described against an empty in-memory
        // store.
        if (dataDir.empty() || !fs::exists(save, ec)) return _store.Open(":memory:");
        // The process id in the name keeps two runs at the same time out of each other's copy.
        _dir = fs::temp_directory_path(ec) / ("pearlfall-level-info-" + std::to_string(::getpid()));
        fs::create_directories(_dir, ec);
        // The -wal file is SQLite's write-ahead log, which can hold commits that are not yet in
        // save.db itself, so copying the main file alone could miss the latest progress. The log
        // may be absent: exists then returns false and leaves ec clear, so the loop goes on.
        for (const char* suffix : {"", "-wal"}) {
            const fs::path from = save.string() + suffix;
            if (fs::exists(from, ec)) fs::copy_file(from, _dir / (std::string("save.db") + suffix), ec);
            if (ec) {
                err << "pearlfall: cannot read the save " << from.string() << ": " << ec.message() << "\n";
                return false;
            }
        }
        return _store.Open((_dir / "save.db").string());
    }

    engine::KeyValueStore& Store() { return _store; }

  private:
    fs::path _dir;
    engine::KeyValueStore _store;
};

// An unset template is written as JSON null, so the key is present on every line.
engine::OrderedJson TemplateName(const engine::Template& t) {
    if (!t) return nullptr;
    return t.Name();
}

// Builds the level as the level scene does and describes the planet it made.
void AddBuiltPlanet(engine::OrderedJson& line, engine::World& world, game::GameManager& manager,
                    int worldIndex, int levelIndex) {
    const game::LevelBuildReport report =
        content::MainPlanetScene::BuildHeadless(world, manager, worldIndex, levelIndex);
    // Starts as an explicit array, so a planet without layers gives [] and not null.
    engine::OrderedJson layers = engine::OrderedJson::array();
    for (const auto& layer : report.layers) {
        engine::OrderedJson l;
        l["radius"] = engine::json::FromFloat(layer.radius);
        l["bubbles"] = layer.bubbles;
        l["zones"] = layer.zones;
        l["rockZones"] = layer.rockZones;
        layers.push_back(std::move(l));
    }
    line["layersBuilt"] = std::move(layers);
    line["totalBubbles"] = report.totalBubbles;
    line["totalZones"] = report.totalZones;
    line["coreActivateHits"] = report.coreActivateHits;
    line["satelliteShots"] = report.satelliteShots;
    line["propellerCount"] = report.propellerCount;
    line["buildMs"] = report.buildMs;
}

}  // namespace

int RunLevelInfo(const Options& options, const std::string& shippedDataDir, std::ostream& out,
                 std::ostream& err) {
    engine::Dev::SetAuthoringEnvironment(options.dev);
    content::GameContent gameContent = content::GameContent::Load(shippedDataDir);
    if (!gameContent.usable) {
        err << "pearlfall: the game data in " << shippedDataDir << " is not usable (see the lines above)\n";
        return 1;
    }
    const int worldCount = static_cast<int>(gameContent.gameConfig->worlds.size());
    // The world must have been set by the caller, as it is dereferenced without a test. Indices
    // start at 0, so with 5 worlds 4 is the last one accepted and 5 ends with status 2.
    if (*options.world >= worldCount) {
        err << "pearlfall: --world: " << *options.world << " is not a world (the game has " << worldCount
            << ", 0 to " << worldCount - 1 << ")\n";
        return 2;
    }

    SaveSnapshot snapshot;
    if (!snapshot.Open(options.dataDir, err)) return 1;
    game::SetPlayerStore(&snapshot.Store());

    {
        engine::World world;
        game::GameManager* manager = content::CreateGameManager(world, gameContent);
        const game::WorldConfig& worldConfig =
            gameContent.gameConfig->worlds[static_cast<std::size_t>(*options.world)];
        // Both ends are included: 3 to 5 prints three lines, and a first level above the last
        // prints none.
        for (int level = options.levelFirst; level <= options.levelLast; ++level) {
            // The manager works out the level type from its current indices, so both are set
            // before it is asked.
            manager->WorldIndex = *options.world;
            manager->LevelIndex = level;
            const auto type = manager->GetLevelTypeForCurrentLevel();
            const game::LevelConfigChoice choice =
                game::ChooseLevelConfig(level, *options.world, worldConfig, type);
            const game::LevelConfig& c = *choice.config;
            // A bonus level is decided by the manager, so its answer wins over the type in the
            // configuration; otherwise the configuration's own type is shown.
            const auto shownType = type == game::LevelConfig::LevelType::Bonus ? type : c.levelType;

            engine::OrderedJson line;
            line["world"] = *options.world;
            line["level"] = level;
            line["type"] = std::string(game::LevelConfig::LevelTypeName(shownType));
            line["worldId"] = worldConfig.worldId;
            line["worldGems"] = worldConfig.gemValues.size();
            line["seed"] = choice.seed ? engine::OrderedJson(*choice.seed) : engine::OrderedJson(nullptr);
            line["layers"] = c.layers;
            line["startRadius"] = c.startRadius;
            line["minSeeds"] = c.minSeeds;
            line["maxSeeds"] = c.maxSeeds;
            line["extraSeeds"] = c.extraSeeds;
            line["pattern"] = std::string(game::PatternTypeName(c.PatternType));
            line["satellitesInLevel"] = c.satellitesInLevel;
            line["shield"] = TemplateName(c.shieldTemplate);
            line["rotation"] = TemplateName(c.rotationPattern);
            line["propellerBubbleChance"] = engine::json::FromFloat(c.propellerBubbleChance);
            line["rockZoneChance"] = engine::json::FromFloat(c.rockZoneChance);
            line["estimatedBubbles"] = c.CalculateTotalBubbles();
            line["override"] = choice.handMade;
            if (options.build) AddBuiltPlanet(line, world, *manager, *options.world, level);
            out << line.dump() << '\n';
        }
        world.Shutdown();
        // level-info reads only: the world's shutdown pauses the game, and pausing saves, into the
        // private copy of the save at most.
    }
    // The global pointer is cleared before snapshot, which owns the store, is destroyed at the end
    // of the function.
    game::SetPlayerStore(nullptr);
    return 0;
}

}  // namespace app
