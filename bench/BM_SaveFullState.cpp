// Saving a full game state (200 gems, 10 ducks, every key) to a real save file with synchronous
// commits, as pausing the game does.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/store/Json.h"
#include "engine/store/KeyValueStore.h"
#include "game/state/GameManager.h"
#include "game/state/PlayerStore.h"

namespace {

void FillState(game::GameManager& gm) {
    gm.LevelIndex = 37;
    gm.WorldIndex = 2;
    gm.LevelCount = 180;
    gm.Coins = 48'250;
    gm.containerPearls = 1'730;
    gm.containerColor = engine::Color(0.2f, 0.6f, 0.9f, 1.0f);
    gm.BallCounts = {{"Rainbow", 4}, {"Bomb", 2}, {"Propeller", 0}};
    // Gems are dated one hour apart: gem 0 gets start itself, 200 hours ago, and gem 199 gets
    // start plus 199 hours, one hour before now, so no unlock time lies in the future.
    const int64_t start = engine::json::UtcTicksNow() - 200LL * 3600 * engine::json::kTicksPerSecond;
    for (int i = 0; i < 200; ++i) {
        game::UnlockedGem g;
        g.unlockTime = engine::json::FormatUtcTicks(start + i * 3600LL * engine::json::kTicksPerSecond);
        // Ids wrap at 60, so the 200 entries hold gem_0 to gem_19 four times and the other forty
        // ids three times.
        g.id = "gem_" + std::to_string(i % 60);
        g.worldId = "world_" + std::to_string(i / 50);
        g.name = "Gem number " + std::to_string(i % 60);
        g.rarity = i % 5;
        g.uvX = static_cast<float>(i % 17) / 17.0f;
        g.uvY = static_cast<float>(i % 23) / 23.0f;
        g.levelIndex = i % 40;
        g.stolen = i % 31 == 0 ? 1 : 0;
        gm.unlockedGems.push_back(std::move(g));
    }
    for (int i = 0; i < 10; ++i)
        gm.unlockedDucks.emplace_back("duck_" + std::to_string(i), engine::json::FormatUtcTicks(start), 1);
}

void BM_SaveFullState(benchmark::State& state) {
    engine::Log::SetStderr(false);
    std::random_device rd;
    // The random suffix keeps overlapping runs out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("pearlfall-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    {
        engine::KeyValueStore store;
        if (!store.Open((dir / "save.db").string())) {
            state.SkipWithError("the save file could not be opened");
            return;
        }
        // The global pointer refers to a store local to this block: it is set before the manager
        // exists and cleared only once the inner block has destroyed the world.
        game::SetPlayerStore(&store);
        engine::Resources::RegisterText("gems", R"({"gems": []})");
        {
            engine::World world;
            engine::Object* object = world.CreateObject("GameManager");
            auto* gm = object->AddComponent<game::GameManager>();
            FillState(*gm);
            // This untimed save writes the first full state, so the timed ones go over a file that
            // already holds one.
            gm->Save();
            for (auto _ : state) {
                // The new coin count makes each timed state differ from the one saved before it.
                gm->Coins += 1;
                gm->Save();
            }
            state.counters["gems"] = static_cast<double>(gm->unlockedGems.size());
            state.counters["ducks"] = static_cast<double>(gm->unlockedDucks.size());
        }
        game::SetPlayerStore(nullptr);
        game::GameManager::ClearInstance();
        engine::Resources::Reset();
    }
    // The store has left its scope by now, and the error code overload reports a failed removal
    // without throwing.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_SaveFullState)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
