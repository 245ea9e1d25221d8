// Drawing many spheres that share a mesh and a material signature (falling bubbles, pearls): the
// render system's culling, sorting and batching on the CPU, and whole frames on the GPU offscreen.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"

using namespace engine;

namespace {

// A shell of n bubbles around the origin, each with its own colour, seen by a camera.
void BuildScene(World& world, int n) {
    Object* cam = world.CreateObject("Camera");
    cam->GetTransform().SetPosition(Vec3(0, 0, -30));
    cam->AddComponent<Camera>()->fieldOfView = 50;
    world.CreateObject("Light")->AddComponent<Light>();
    auto mesh = Primitives::Icosphere(1, 0.23f);
    auto material = Material::Create(ShaderKind::Lit);
    for (int i = 0; i < n; ++i) {
        const float y = 1.0f - 2.0f * static_cast<float>(i) / static_cast<float>(n - 1);
        const float ring = std::sqrt(1.0f - y * y), th = static_cast<float>(i) * 2.3999631f;
        Object* o = world.CreateObject("Bubble");
        o->GetTransform().SetPosition(Vec3(std::cos(th) * ring, y, std::sin(th) * ring) * 10.0f);
        auto* r = o->AddComponent<MeshRenderer>(mesh, material);
        r->OwnMaterial()->SetColor(Color::White() * (0.5f + 0.5f * static_cast<float>(i % 7) / 7.0f));
    }
}

void BM_RenderInstancedSpheres(benchmark::State& state) {
    Log::SetStderr(false);
    World world;
    BuildScene(world, static_cast<int>(state.range(0)));
    RenderSystem& rs = world.GetSystem<RenderSystem>();
    for (auto _ : state) rs.DrawFrame();
    state.counters["drawCalls"] = rs.LastFrameStats().drawCalls;
    state.counters["triangles"] = static_cast<double>(rs.LastFrameStats().triangles);
}
BENCHMARK(BM_RenderInstancedSpheres)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_RenderInstancedSpheresGpu(benchmark::State& state) {
    Log::SetStderr(false);
    Screen::SetSize(540, 960);
    WindowOptions o;
    o.offscreen = true;
    std::string error;
    auto window = Window::Create(o, &error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        World world;
        BuildScene(world, static_cast<int>(state.range(0)));
        RenderSystem& rs = world.GetSystem<RenderSystem>();
        rs.SetDevice(&window->Device());
        for (auto _ : state) {
            rs.DrawFrame();
            window->Device().Finish();  // count the GPU's work, not only the submission
        }
        state.counters["drawCalls"] = rs.LastFrameStats().drawCalls;
        rs.SetDevice(nullptr);
    }
}
BENCHMARK(BM_RenderInstancedSpheresGpu)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_CombineBubbleChunk(benchmark::State& state) {
    // One 65000-vertex chunk of a zone: 1547 bubbles of 42 vertices.
    auto bubble = Primitives::Icosphere(1, 0.23f);
    std::vector<Mesh::Instance> in;
    for (int i = 0; i < 65000 / 42; ++i)
        in.push_back({bubble.get(), glm::translate(Mat4(1.0f), Vec3(i * 0.01f, 0, 0))});
    for (auto _ : state) benchmark::DoNotOptimize(Mesh::Combine(in));
}
BENCHMARK(BM_CombineBubbleChunk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
