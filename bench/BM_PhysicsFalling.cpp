// The physics hot paths of a level: a thousand bubbles released at once, and the planet build's
// flood of small sphere-overlap queries over static bubble colliders.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace engine;

constexpr int kBubbleLayers[3] = {9, 10, 11};

void SetUpLayers() {
    Log::SetStderr(false);
    Physics::ResetLayers();
    // Falling bubbles on different layers pass through each other.
    for (int a : kBubbleLayers)
        for (int b : kBubbleLayers)
            if (a != b) Physics::SetLayersCollide(a, b, false);
}

// Bubble centres on concentric shells of radius 2, 3, ..., as a planet lays them out, with
// `total` points in all; the shell index goes to `shell`.
std::vector<Vec3> PlanetPoints(int total, std::vector<int>& shell) {
    std::vector<Vec3> points;
    float sum = 0;
    for (int r = 2; r <= 9; ++r) sum += static_cast<float>(r * r);
    for (int r = 2; r <= 9; ++r) {
        const int n = static_cast<int>(std::lround(total * static_cast<float>(r * r) / sum));
        for (int i = 0; i < n; ++i) {
            // A Fibonacci lattice on the sphere.
            const float y = 1 - 2 * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
            const float ring = std::sqrt(std::max(0.0f, 1 - y * y));
            const float a = 2.3999631f * static_cast<float>(i);
            points.push_back(Vec3(std::cos(a) * ring, y, std::sin(a) * ring) * static_cast<float>(r) +
                             Vec3(0, 20, 0));
            shell.push_back(r);
        }
    }
    return points;
}

// 1000 bubbles let go in one step: most without collisions, as released bubbles fall, one in
// range(0) colliding (with a shield, say) except with their own kind (0: none); a floor catches those.
void BM_PhysicsFallingStep(benchmark::State& state) {
    SetUpLayers();
    World world;
    PhysicsWorld& physics = world.GetSystem<PhysicsWorld>();
    Object* floor = world.CreateObject("floor");
    floor->GetTransform().SetPosition(Vec3(0, -40, 0));
    floor->AddComponent<BoxCollider>()->SetSize(Vec3(200, 2, 200));
    std::vector<int> shell;
    const std::vector<Vec3> points = PlanetPoints(1000, shell);
    for (std::size_t i = 0; i < points.size(); ++i) {
        Object* o = world.CreateObject("bubble");
        o->GetTransform().SetPosition(points[i]);
        o->SetLayer(kBubbleLayers[i % 3]);
        o->AddComponent<SphereCollider>()->SetRadius(0.2f);
        auto* body = o->AddComponent<RigidBody>();
        const auto every = static_cast<std::size_t>(state.range(0));
        if (every == 0 || i % every != 0) body->SetDetectCollisions(false);
        body->AddForce(glm::normalize(points[i] - Vec3(0, 20, 0)) * 3.0f, ForceMode::Impulse);
    }
    for (auto _ : state) {
        physics.FixedStep();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["bodies"] = physics.BodyCount();
}
BENCHMARK(BM_PhysicsFallingStep)->Arg(0)->Arg(10)->Arg(1)->Unit(benchmark::kMicrosecond);

// 15,000 static bubble spheres and one overlap query of radius 1.1 per bubble on its shell's layer,
// as the zone search asks them; the time is per batch of 15,000 queries.
void BM_PhysicsOverlapBatch(benchmark::State& state) {
    SetUpLayers();
    World world;
    PhysicsWorld& physics = world.GetSystem<PhysicsWorld>();
    std::vector<int> shell;
    const std::vector<Vec3> points = PlanetPoints(15000, shell);
    for (std::size_t i = 0; i < points.size(); ++i) {
        Object* o = world.CreateObject("bubble");
        o->GetTransform().SetPosition(points[i]);
        o->SetLayer(kBubbleLayers[shell[i] % 3]);
        o->AddComponent<SphereCollider>()->SetRadius(0.2f);
    }
    if (state.range(0) == 1) physics.FixedStep();  // also once the spheres have entered the simulation
    // The order of the queries: as laid out (neighbours far apart in memory and in space), or
    // walking the surface (as a flood fill through neighbours does).
    std::vector<std::size_t> order(points.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    if (state.range(0) == 2)
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            if (shell[a] != shell[b]) return shell[a] < shell[b];
            const Vec3 pa = points[a], pb = points[b];
            const int ba = static_cast<int>(std::floor(pa.y)), bb = static_cast<int>(std::floor(pb.y));
            if (ba != bb) return ba < bb;
            return std::atan2(pa.z, pa.x) < std::atan2(pb.z, pb.x);
        });
    std::vector<Collider*> found;
    std::size_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (std::size_t i : order)
            hits += static_cast<std::size_t>(
                physics.SphereOverlap(points[i], 1.1f, found, LayerMask::Of(kBubbleLayers[shell[i] % 3])));
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
    state.counters["queries"] = static_cast<double>(points.size());
    state.counters["hits/query"] = static_cast<double>(hits) / static_cast<double>(points.size());
}
BENCHMARK(BM_PhysicsOverlapBatch)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Entering and leaving the world: 15,000 bubble colliders enabled, then disabled again, in one frame
// (the build makes them and merges most of them away before any step).
void BM_PhysicsColliderChurn(benchmark::State& state) {
    SetUpLayers();
    World world;
    std::vector<int> shell;
    const std::vector<Vec3> points = PlanetPoints(15000, shell);
    std::vector<SphereCollider*> colliders;
    for (std::size_t i = 0; i < points.size(); ++i) {
        Object* o = world.CreateObject("bubble");
        o->GetTransform().SetPosition(points[i]);
        o->SetLayer(kBubbleLayers[shell[i] % 3]);
        auto* c = o->AddComponent<SphereCollider>();
        c->SetRadius(0.2f);
        c->SetEnabled(false);
        colliders.push_back(c);
    }
    for (auto _ : state) {
        for (SphereCollider* c : colliders) c->SetEnabled(true);
        for (SphereCollider* c : colliders) c->SetEnabled(false);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(colliders.size()));
}
BENCHMARK(BM_PhysicsColliderChurn)->Unit(benchmark::kMillisecond);

// The first step after a build that keeps its 15,000 static spheres: they all enter Bullet.
void BM_PhysicsStaticInsert(benchmark::State& state) {
    SetUpLayers();
    for (auto _ : state) {
        state.PauseTiming();
        {
            World world;
            PhysicsWorld& physics = world.GetSystem<PhysicsWorld>();
            std::vector<int> shell;
            const std::vector<Vec3> points = PlanetPoints(15000, shell);
            for (std::size_t i = 0; i < points.size(); ++i) {
                Object* o = world.CreateObject("bubble");
                o->GetTransform().SetPosition(points[i]);
                o->SetLayer(kBubbleLayers[shell[i] % 3]);
                o->AddComponent<SphereCollider>()->SetRadius(0.2f);
            }
            state.ResumeTiming();
            physics.FixedStep();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PhysicsStaticInsert)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
