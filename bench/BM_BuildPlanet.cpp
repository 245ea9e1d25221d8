// Building a whole planet (Level.Build: core, layers, zones, neighbours, merged meshes, rocks and the
// hit-effect pool) from the shipped data, headless: the largest planet the generator makes (six
// layers from radius 10, about 15,300 bubbles) and a typical one (world index 1, level index 3).
// Only Build() itself is timed.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <utility>

#include "content/GameContent.h"
#include "content/data/GameDataLoader.h"
#include "content/templates/PlanetTemplates.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/planet/Core.h"
#include "game/planet/Level.h"
#include "game/planet/LevelConfigChoice.h"
#include "game/planet/SphereLayer.h"
#include "game/state/GameManager.h"

namespace {

// What both benchmarks share. The world is declared after gameContent and so is destroyed before
// it; manager is a plain pointer that Setup does not delete.
struct Setup {
    content::GameContent gameContent;
    std::unique_ptr<engine::World> world;
    game::GameManager* manager = nullptr;

    Setup() {
        engine::Log::SetStderr(false);
        engine::Log::SetEnabled(false);
        gameContent = content::GameContent::Load(content::GameDataLoader::DefaultDataDir());
        world = std::make_unique<engine::World>();
        // The templates are registered first, because the manager's bubble templates are taken
        // from the same shared library just below.
        content::PlanetTemplates::Register(content::TemplateLibrary::Shared());
        manager = content::CreateGameManager(*world, gameContent);
        manager->bubbleTemplates =
            content::PlanetTemplates::BubbleTemplates(content::TemplateLibrary::Shared());
        world->FlushStarts();
    }

    // The first generated level (worlds and levels in order) with that size.
    std::optional<std::pair<int, int>> FindLevel(int layers, int startRadius) const {
        const auto& worlds = gameContent.gameConfig->worlds;
        for (int w = 0; w < static_cast<int>(worlds.size()); ++w)
            for (int l = 0; l < 400; ++l) {
                // Each index is asked for as a Normal level, whatever type the game would play
                // there, and hand-made levels are passed over. Indices 0 to 399 of each world are
                // tried.
                const auto choice = game::ChooseLevelConfig(l, w, worlds[static_cast<std::size_t>(w)],
                                                            game::LevelConfig::LevelType::Normal);
                if (!choice.handMade && choice.config->layers == layers &&
                    choice.config->startRadius == startRadius)
                    return std::make_pair(w, l);
            }
        return std::nullopt;
    }
};

// Built on first use and kept until the program ends, so the content is loaded once for both
// benchmarks.
Setup& Shared() {
    static Setup setup;
    return setup;
}

// Each iteration makes a new Level, reads the build time the level itself measured, and tears
// everything down again. Only that time is handed to the benchmark, so creating and destroying
// objects does not count.
void BuildLevel(benchmark::State& state, int worldIndex, int levelIndex) {
    Setup& s = Shared();
    int bubbles = 0, zones = 0;
    for (auto _ : state) {
        s.manager->WorldIndex = worldIndex;
        s.manager->LevelIndex = levelIndex;
        engine::Object* levelObject = s.world->CreateObject("Level");
        auto* level = levelObject->AddComponent<game::Level>();
        s.world->FlushStarts();
        state.SetIterationTime(level->LastBuildSeconds());
        bubbles = level->NumberOfBubbles();
        zones = level->CalculateMinimumNumberOfBallsNeededToFinish();
        // The core and the shield are reached through level, so they are destroyed before the
        // object that carries it.
        if (game::Core* core = level->Core()) s.world->Destroy(&core->GetObject());
        if (engine::Object* shield = level->Shield()) s.world->Destroy(shield);
        s.world->Destroy(levelObject);
        // A frame of zero length lets the world step once between two builds without game time
        // passing.
        s.world->Frame(0.0f);
    }
    state.counters["bubbles"] = bubbles;
    state.counters["zones"] = zones;
    state.counters["world"] = worldIndex;
    state.counters["level"] = levelIndex;
}

void BM_BuildLargestPlanet(benchmark::State& state) {
    // The static keeps the search to a single run, as the library may call this function several
    // times while it settles the number of iterations.
    static const auto found = Shared().FindLevel(6, 10);
    if (!found) {
        // The return is needed after SkipWithError, which does not leave the function: found is
        // empty here and must not be dereferenced.
        state.SkipWithError("no generated level has six layers from radius 10");
        return;
    }
    BuildLevel(state, found->first, found->second);
}

void BM_BuildTypicalPlanet(benchmark::State& state) {
    BuildLevel(state, 1, 3);
}

}  // namespace

// UseManualTime makes the library use the values given to SetIterationTime; without it the whole
// loop body would be timed, teardown included.
BENCHMARK(BM_BuildLargestPlanet)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildTypicalPlanet)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
