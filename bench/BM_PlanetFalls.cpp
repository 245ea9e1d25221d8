// Bubbles falling off the planet, headless, with the shipped templates:
//   BM_FallingBubbles/1000  a thousand bubbles let go at once from a planet of radius 12, stepped
//                           until the last one is collected or removed;
//   BM_CoreHitCascade       the core-hit cascade of the largest planet (world 3, level 34), stepped
//                           until the planet is cleared and the last bubble is gone;
//   BM_DirectHitLargeZone   the direct hit on a zone of 1500 bubbles, with the floating checks it
//                           sets off (the call alone).
// One iteration of the first two is one frame of exactly one 0.02 s physics step (the step with the
// steering, the physics world's own step, the releases and tweens of that frame), timed by hand.
// Each reports the median, the 99th percentile and the worst step as counters (milliseconds); the
// falls also how many bubbles were in the air and how many bodies Bullet simulated at most.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "content/GameContent.h"
#include "content/data/GameDataLoader.h"
#include "content/templates/PlanetTemplates.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/config/ColorPalette.h"
#include "game/planet/ActiveBubbleManager.h"
#include "game/planet/Bubble.h"
#include "game/planet/ColorZone.h"
#include "game/planet/Core.h"
#include "game/planet/FunnelTarget.h"
#include "game/planet/Level.h"
#include "game/planet/SphereLayer.h"
#include "game/state/GameManager.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Setup {
    content::GameContent gameContent;
    std::unique_ptr<engine::World> world;
    game::GameManager* manager = nullptr;
    engine::Object* mouth = nullptr;
    engine::Object* container = nullptr;

    Setup() {
        engine::Log::SetStderr(false);
        engine::Log::SetEnabled(false);
        gameContent = content::GameContent::Load(content::GameDataLoader::DefaultDataDir());
        world = std::make_unique<engine::World>();
        content::PlanetTemplates::Register(content::TemplateLibrary::Shared());
        manager = content::CreateGameManager(*world, gameContent);
        manager->bubbleTemplates =
            content::PlanetTemplates::BubbleTemplates(content::TemplateLibrary::Shared());
        container = world->CreateObject("FallingBubbles");
        mouth = world->CreateObject("FunnelMouth");
        game::FunnelTarget::Set(mouth);
        world->FlushStarts();
    }

    // A level built as the scene builds it, with its falling bubbles beside it. A configuration, when
    // given, is played as it is.
    game::Level* BuildLevel(int worldIndex, int levelIndex, std::shared_ptr<game::LevelConfig> config = {}) {
        manager->WorldIndex = worldIndex;
        manager->LevelIndex = levelIndex;
        engine::Object* o = world->CreateObject("Level");
        auto* level = o->AddComponent<game::Level>();
        level->bubbleContainer = container;
        level->LevelConfig = std::move(config);
        world->FlushStarts();
        // The funnel's mouth under the planet, where the level scene's funnel puts it.
        const engine::Vec3 centre = level->GetTransform().Position();
        mouth->GetTransform().SetPosition(engine::Vec3(0.0f, centre.y - level->Radius() - 4.0f, 0.0f));
        // The zones as after the intro.
        for (game::SphereLayer* layer : level->GetSphereLayers())
            for (game::ColorZone* zone : layer->colorZones)
                zone->GetTransform().SetLocalScale(engine::Vec3(1.0f));
        return level;
    }

    void Dispose(game::Level* level) {
        if (game::Core* core = level->Core()) world->Destroy(&core->GetObject());
        if (engine::Object* shield = level->Shield()) world->Destroy(shield);
        world->Destroy(&level->GetObject());
        for (engine::Transform* child : container->GetTransform().Children())
            world->Destroy(&child->GetObject());
        world->Frame(0.0f);
    }

    // One frame of exactly one physics step, timed.
    double Step() {
        const auto start = Clock::now();
        world->Frame(0.02f);
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

void Report(benchmark::State& state, std::vector<double> steps) {
    if (steps.empty()) return;
    std::sort(steps.begin(), steps.end());
    auto at = [&](double q) {
        return steps[std::min(steps.size() - 1,
                              static_cast<std::size_t>(q * static_cast<double>(steps.size())))];
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["worst_ms"] = steps.back();
    state.counters["steps"] = static_cast<double>(steps.size());
}

bool FallIsOver(game::Level& level) {
    game::ActiveBubbleManager& falling = *level._activeBubbleManager;
    return falling.GetActiveBubblesCount() == 0 && falling.PendingCount() == 0;
}

// ---------------------------------------------------------------------------------------------------

std::shared_ptr<game::LevelConfig> OneShell(int radius) {
    auto config = std::make_shared<game::LevelConfig>();
    config->layers = 1;
    config->startRadius = radius;
    config->minSeeds = config->maxSeeds = 1;
    auto palette = std::make_shared<game::ColorPalette>();
    palette->name = "one";
    palette->colors = {engine::Color(0.94f, 0.26f, 0.28f, 1.0f)};
    config->colorPalette = palette;
    config->noStar = true;
    return config;
}

// Lets `count` bubbles of the one-zone shell go at once, spread over the whole sphere, as a zone
// that falls lets its bubbles go.
void ReleaseSpread(game::Level& level, int count) {
    game::ColorZone& zone = *level.GetSphereLayers().front()->colorZones.front();
    const auto& bubbles = zone.Bubbles();
    const engine::Vec3 target = level.DropTarget();
    const int n = static_cast<int>(bubbles.size());
    for (int i = 0; i < count; ++i) {
        game::Bubble& b = *bubbles[static_cast<std::size_t>(static_cast<long long>(i) * n / count)];
        b.SetActive(true);
        b.Drop(zone.activeBubbleManager, 0.0f, target, level.Radius(), false, level.HasShield, false);
    }
}

void BM_FallingBubbles(benchmark::State& state) {
    Setup& s = Shared();
    const int count = static_cast<int>(state.range(0));
    std::vector<double> steps;
    game::Level* level = nullptr;
    int maxInAir = 0, falls = 0;
    std::vector<double> releases;
    for (auto _ : state) {
        bool first = false;
        if (!level || FallIsOver(*level)) {
            state.PauseTiming();
            if (level) {
                maxInAir = std::max(maxInAir, level->_activeBubbleManager->maxBubbles);
                s.Dispose(level);
            }
            level = s.BuildLevel(0, 0, OneShell(12));
            ReleaseSpread(*level, count);
            ++falls;
            first = true;
            state.ResumeTiming();
        }
        const double ms = s.Step();
        if (first) releases.push_back(ms);
        steps.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    if (level) {
        maxInAir = std::max(maxInAir, level->_activeBubbleManager->maxBubbles);
        s.Dispose(level);
    }
    Report(state, steps);
    state.counters["in_air_max"] = maxInAir;
    state.counters["falls"] = falls;
    // The step in which the thousand become bodies.
    std::sort(releases.begin(), releases.end());
    if (!releases.empty()) {
        state.counters["release_median_ms"] = releases[releases.size() / 2];
        state.counters["release_worst_ms"] = releases.back();
    }
}

// ---------------------------------------------------------------------------------------------------

void BM_CoreHitCascade(benchmark::State& state) {
    Setup& s = Shared();
    std::vector<double> steps;
    game::Level* level = nullptr;
    int bubbles = 0, maxInAir = 0, cascades = 0, inBullet = 0, touching = 0, bodies = 0, colliders = 0;
    for (auto _ : state) {
        if (!level || (level->IsCompleted() && FallIsOver(*level))) {
            state.PauseTiming();
            if (level) {
                maxInAir = std::max(maxInAir, level->_activeBubbleManager->maxBubbles);
                s.Dispose(level);
            }
            level = s.BuildLevel(3, 34);
            bubbles = level->NumberOfBubbles();
            if (game::Core* core = level->Core()) {
                core->GetObject().SetActive(true);
                core->Hit();
            }
            s.manager->DoCoreHitWin(0.0f);
            ++cascades;
            state.ResumeTiming();
        }
        const double ms = s.Step();
        steps.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
        const engine::PhysicsWorld& physics = s.world->GetSystem<engine::PhysicsWorld>();
        inBullet = std::max(inBullet, physics.SimulatedObjectCount());
        touching = std::max(touching, physics.TouchingPairCount());
        bodies = std::max(bodies, physics.BodyCount());
        colliders = std::max(colliders, physics.ColliderCount());
    }
    if (level) {
        maxInAir = std::max(maxInAir, level->_activeBubbleManager->maxBubbles);
        s.Dispose(level);
    }
    Report(state, steps);
    state.counters["bodies_max"] = bodies;
    state.counters["colliders_max"] = colliders;
    state.counters["in_bullet_max"] = inBullet;
    state.counters["touching_max"] = touching;
    state.counters["bubbles"] = bubbles;
    state.counters["in_air_max"] = maxInAir;
    state.counters["cascades"] = cascades;
}

// ---------------------------------------------------------------------------------------------------

// A one-zone shell of 1500 bubbles under a one-zone shell: the direct hit sorts, hands out the 1500
// delays and runs the floating checks of both layers.
std::shared_ptr<game::LevelConfig> TwoShells() {
    auto config = OneShell(9);  // 1326 bubbles inside
    config->layers = 2;
    return config;
}

void BM_DirectHitLargeZone(benchmark::State& state) {
    Setup& s = Shared();
    int zoneSize = 0;
    for (auto _ : state) {
        state.PauseTiming();
        game::Level* level = s.BuildLevel(0, 0, TwoShells());
        game::SphereLayer& outer = *level->GetSphereLayers().back();
        game::ColorZone& zone = *outer.colorZones.front();
        // 1500 bubbles: the rest of the outer shell's zone is taken out first.
        std::vector<game::Bubble*> extra(zone.Bubbles().begin() + 1500, zone.Bubbles().end());
        zone.RemoveBubblesFromCombinedMesh(extra);
        zoneSize = static_cast<int>(zone.Bubbles().size());
        const engine::Vec3 hit = zone.Bubbles().front()->Position();
        state.ResumeTiming();

        const auto start = Clock::now();
        zone.DirectHit(hit, nullptr);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());

        state.PauseTiming();
        s.Dispose(level);
        state.ResumeTiming();
    }
    state.counters["zone"] = zoneSize;
}

}  // namespace

BENCHMARK(BM_FallingBubbles)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_CoreHitCascade)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_DirectHitLargeZone)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
