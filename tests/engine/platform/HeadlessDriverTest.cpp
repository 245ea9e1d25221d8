// The headless path: no SDL video, the null render device, exact 1/60 s frames.
#include <gtest/gtest.h>

#include <csignal>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/platform/QuitSignals.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"

using namespace engine;

namespace {

// What the components saw; kept by the test, since the run frees the components when it ends.
struct Seen {
    int frames = 0;
    std::vector<bool> pauses;
    float lastDelta = 0;
};

// Both callbacks use seen without a null check, so each test sets it straight after AddComponent,
// before the run delivers its first update or pause.
class Recorder : public Component {
  public:
    Seen* seen = nullptr;
    void OnUpdate() override {
        ++seen->frames;
        seen->lastDelta = GetWorld().GetClock().unscaledDeltaTime;
    }
    void OnAppPause(bool p) override { seen->pauses.push_back(p); }
};

TEST(HeadlessRun, DrawsThroughTheNullDeviceAndCountsForStatistics) {
    World world;
    Seen seen;
    world.CreateObject("Recorder")->AddComponent<Recorder>()->seen = &seen;
    world.CreateObject("Camera")->GetTransform().SetPosition(Vec3(0, 0, -5));
    world.FindByName("Camera")->AddComponent<Camera>();
    world.CreateObject("Ball")->AddComponent<MeshRenderer>(Primitives::Icosphere(1), nullptr);
    const HeadlessRun run = HeadlessDriver::Run(world, 10);
    EXPECT_EQ(run.framesRun, 10);
    EXPECT_FALSE(run.interrupted);
    EXPECT_EQ(seen.frames, 10);
    EXPECT_FLOAT_EQ(seen.lastDelta, HeadlessDriver::kFrameSeconds);
    EXPECT_EQ(seen.pauses, std::vector<bool>{true}) << "the end pauses (and so saves) once";
    // The render system can still be asked after the run has ended, and it reports the last of the
    // ten frames. Ball is the one object with a mesh renderer, so one draw call is expected even
    // though its second argument is null.
    const RenderStats& stats = world.GetSystem<RenderSystem>().LastFrameStats();
    EXPECT_EQ(stats.drawCalls, 1);
    EXPECT_EQ(stats.triangles, Primitives::Icosphere(1)->TriangleCount());
    EXPECT_FALSE(world.GetSystem<RenderSystem>().Device().HasGpu());
}

TEST(HeadlessRun, ASignalEndsTheRunAsAQuit) {
    // The signal state outlives a single test, so it is reset on both sides: an earlier signal
    // must not end this run, nor this one a later run.
    QuitSignals::Reset();
    World world;
    Seen seen;
    world.CreateObject("Recorder")->AddComponent<Recorder>()->seen = &seen;
    QuitSignals::Install();
    // raise returns only after the handler has run, so the quit is already pending when Run
    // starts. Without Install first, the default action of SIGTERM would kill the test process.
    std::raise(SIGTERM);
    // With -1 the frame count does not end the run, so the pending signal has to. It is seen
    // before the first frame, hence zero frames, yet the components still get their one pause.
    const HeadlessRun run = HeadlessDriver::Run(world, -1);
    EXPECT_TRUE(run.interrupted);
    EXPECT_EQ(run.framesRun, 0);
    EXPECT_TRUE(world.IsShutDown());
    EXPECT_EQ(seen.pauses, std::vector<bool>{true});
    QuitSignals::Reset();
}

}  // namespace
