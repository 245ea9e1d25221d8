// The render system over a device without a GPU: what reaches the device, in which order, and what the
// statistics say. The same counts hold on the GPU device, which receives the same batches.
#include <gtest/gtest.h>

#include "RecordingDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/ShapeDisc.h"
#include "engine/render/ShapeQuad.h"
#include "engine/render/TrailRenderer.h"

using namespace engine;
using engine::testing::RecordingDevice;

namespace {

// GoogleTest builds a new fixture for each test, so the world, the recordings and the sphere mesh
// are never shared between tests. Members are destroyed in reverse order of declaration: the
// device goes before the world that points at it.
class Rendering : public ::testing::Test {
  protected:
    // The overlay test reads the width 540 back through its canvas.
    void SetUp() override {
        Screen::SetSize(540, 960);
        renderer().SetDevice(&device);
    }
    // Detaches the device while it still exists. Without this the render system would hold a
    // dangling pointer while the world is being destroyed.
    void TearDown() override { renderer().SetDevice(nullptr); }

    RenderSystem& renderer() { return world.GetSystem<RenderSystem>(); }
    // The camera looks along +z from z = -10, so a ball at z = 2 is 12 units away and a ball at z
    // = -20 is behind it.
    Camera* MakeCamera(const Vec3& pos = Vec3(0, 0, -10)) {
        Object* o = world.CreateObject("Camera");
        o->GetTransform().SetPosition(pos);
        return o->AddComponent<Camera>();
    }
    // Without a mesh argument the ball uses the fixture's sphere. Passing the same pointer each
    // time is what lets balls with compatible materials fall into one batch.
    MeshRenderer* MakeBall(const Vec3& pos, std::shared_ptr<Material> m,
                           std::shared_ptr<Mesh> mesh = nullptr) {
        Object* o = world.CreateObject("Ball");
        o->GetTransform().SetPosition(pos);
        return o->AddComponent<MeshRenderer>(mesh ? mesh : sphere, std::move(m));
    }
    // Advances the world by one step of 1/60 s. The recording device empties its lists at the
    // start of each frame, so afterwards they describe the latest frame only.
    void Frame() { world.Frame(1.0f / 60.0f); }

    World world;
    RecordingDevice device;
    std::shared_ptr<Mesh> sphere = Primitives::Icosphere(1, 0.5f);
};

// Base colour travels with the instance, not with the batch, so 50 shared and 50 cloned materials
// still make one call.
TEST_F(Rendering, RenderersSharingMeshAndMaterialDrawInOneInstancedCall) {
    MakeCamera();
    auto shared = Material::Create(ShaderKind::Lit);
    for (int i = 0; i < 100; ++i) {
        // Integer arithmetic lays the balls out in a 10 by 10 grid: i = 37 gives x = 7 - 5 = 2 and
        // y = 3 - 5 = -2. All stand at z = 5, within the camera's view, so that culling cannot
        // lower the count.
        MeshRenderer* r = MakeBall(Vec3(i % 10 - 5, i / 10 - 5, 5), shared);
        // Own copies that differ only by colour still share the call.
        if (i % 2) r->OwnMaterial()->SetColor(Color(i / 100.0f, 0.5f, 0.2f, 1));
    }
    Frame();
    const RenderStats& s = renderer().LastFrameStats();
    EXPECT_EQ(s.drawCalls, 1);
    EXPECT_EQ(s.instances, 100);
    EXPECT_EQ(s.triangles, 100 * sphere->TriangleCount());
    ASSERT_EQ(device.calls.size(), 1u);
    // Each instance carries its own colour.
    int coloured = 0;
    for (const InstanceData& d : device.calls[0].instances)
        if (d.color.g == 0.5f) ++coloured;
    // The odd indices got green 0.5, which is 50 of 100. The even ones keep the white of the
    // shared material, whose green is 1.
    EXPECT_EQ(coloured, 50);
}

// Four balls make three calls: the first two share mesh and material, the third differs by its
// emission colour and the fourth by its mesh. Emission is a material property that splits a batch,
// unlike the base colour.
TEST_F(Rendering, DifferentMeshesOrMaterialPropertiesSplitTheCalls) {
    MakeCamera();
    auto a = Material::Create(ShaderKind::Lit);
    auto b = Material::Create(ShaderKind::Lit);
    b->SetColor("_EmissionColor", Color(1, 1, 1, 1));
    MakeBall(Vec3(0, 0, 0), a);
    MakeBall(Vec3(1, 0, 0), a);
    MakeBall(Vec3(2, 0, 0), b);
    MakeBall(Vec3(3, 0, 0), a, Primitives::Box(Vec3(1)));
    Frame();
    EXPECT_EQ(renderer().LastFrameStats().drawCalls, 3);
}

// A renderer hidden by the layer mask is left out before the culling count: the first frame has 1
// instance and 2 culled, not 3. With all mask bits set the layer 5 ball comes back, giving 2
// instances.
TEST_F(Rendering, FrustumAndLayerMaskLeaveRenderersOut) {
    Camera* cam = MakeCamera();
    auto m = Material::Create(ShaderKind::Lit);
    MakeBall(Vec3(0, 0, 0), m);
    MakeBall(Vec3(0, 0, -20), m);  // behind the camera
    MakeBall(Vec3(500, 0, 0), m);  // far to the side
    MeshRenderer* hidden = MakeBall(Vec3(0, 1, 0), m);
    hidden->GetObject().SetLayer(5);
    cam->cullingMask = ~(1u << 5);
    Frame();
    EXPECT_EQ(renderer().LastFrameStats().instances, 1);
    EXPECT_EQ(renderer().LastFrameStats().culled, 2);
    cam->cullingMask = 0xFFFFFFFFu;
    Frame();
    EXPECT_EQ(renderer().LastFrameStats().instances, 2);
}

// From the camera at z = -10 the distances are 30 and 12 for the opaque balls, 25 and 13 for the
// glasses. The expected order is therefore 12, 30, 25, 13: opaque before transparent, each group
// with its own direction. The far opaque ball is created first, so creation order would fail the
// test.
TEST_F(Rendering, OpaqueFrontToBackTransparentBackToFront) {
    MakeCamera();
    auto opaqueA = Material::Create(ShaderKind::Lit);
    auto opaqueB = Material::Create(ShaderKind::Unlit);
    auto glass = Material::Create(ShaderKind::Unlit);
    glass->SetTransparent(true);
    MakeBall(Vec3(0, 0, 20), opaqueA);  // far
    MakeBall(Vec3(0, 0, 2), opaqueB);   // near
    MeshRenderer* farGlass = MakeBall(Vec3(0, 0, 15), glass);
    // A different mesh: the two glasses cannot share a call.
    MeshRenderer* nearGlass = MakeBall(Vec3(0, 0, 3), glass->Clone(), Primitives::Box(Vec3(1)));
    Frame();
    ASSERT_EQ(device.calls.size(), 4u);
    EXPECT_EQ(device.calls[0].material, opaqueB.get()) << "the nearer opaque first";
    EXPECT_EQ(device.calls[1].material, opaqueA.get());
    EXPECT_EQ(device.calls[2].material, farGlass->SharedMaterial().get()) << "the farther glass first";
    EXPECT_EQ(device.calls[3].material, nearGlass->SharedMaterial().get());
    // A higher sorting order draws on top whatever the distance.
    farGlass->sortingOrder = 1;
    Frame();
    EXPECT_EQ(device.calls[3].material, farGlass->SharedMaterial().get());
}

// The camera with depth 5 is created before the one with depth -1, so the order of the clears can
// only come from the depth. There are no renderers in the world, which leaves the sky as the
// single draw call.
TEST_F(Rendering, CamerasDrawByDepthWithTheirClears) {
    Camera* ui = MakeCamera();
    ui->depth = 5;
    ui->clearFlags = CameraClear::DepthOnly;
    Camera* level = MakeCamera();
    level->depth = -1;
    level->clearFlags = CameraClear::Sky;
    level->skyMaterial = Material::Create(ShaderKind::Sky);
    Frame();
    ASSERT_EQ(device.clears.size(), 2u);
    EXPECT_EQ(device.clears[0].mode, CameraClear::Sky);
    EXPECT_EQ(device.clears[1].mode, CameraClear::DepthOnly);
    EXPECT_EQ(renderer().LastFrameStats().drawCalls, 1) << "the sky is one call";
    EXPECT_EQ(renderer().LastFrameStats().cameras, 2);
    // Without a sky material the sky camera clears to its colour.
    level->skyMaterial = nullptr;
    // The new frame refills the list of clears, so index 0 is again the camera with the lower
    // depth.
    Frame();
    EXPECT_EQ(device.clears[0].mode, CameraClear::SolidColor);
}

// The overlay callback runs inside Frame(), once per frame while registered. Its rectangle arrives
// at the device as an ordinary batch with the colour in the instance, so the frame has two calls,
// ball first, and only the ball's call after the removal.
TEST_F(Rendering, OverlayIsDrawnAfterEveryCameraAndCanBeRemoved) {
    MakeCamera();
    MakeBall(Vec3(0), Material::Create(ShaderKind::Lit));
    int calls = 0;
    // The callback captures the local counter by reference, so it must not run after this test has
    // returned. It is removed by its id below.
    const int id = renderer().AddOverlay([&](OverlayCanvas& c) {
        ++calls;
        EXPECT_EQ(c.Width(), 540);
        c.DrawRect(0, 0, static_cast<float>(c.Width()), static_cast<float>(c.Height()), Color(0, 0, 0, 0.5f));
    });
    Frame();
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(device.calls.size(), 2u);
    EXPECT_EQ(device.calls.back().instances[0].color, Color(0, 0, 0, 0.5f));
    renderer().RemoveOverlay(id);
    Frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(device.calls.size(), 1u);
}

// Works on the materials alone and needs neither camera nor frame. The first OwnMaterial() clones
// the shared material and later calls return that clone, so edits pass in neither direction.
// Setting a shared material again drops the clone.
TEST_F(Rendering, OwnMaterialIsClonedOnceAndSharedChangesDoNotReachIt) {
    auto shared = Material::Create(ShaderKind::Lit);
    MeshRenderer* a = MakeBall(Vec3(0), shared);
    MeshRenderer* b = MakeBall(Vec3(1), shared);
    const auto own = a->OwnMaterial();
    EXPECT_NE(own.get(), shared.get());
    EXPECT_EQ(a->OwnMaterial().get(), own.get()) << "cloned only once";
    EXPECT_TRUE(a->HasOwnMaterial());
    own->SetColor(Color(1, 0, 0, 1));
    EXPECT_EQ(shared->GetColor(), Color::White());
    shared->SetColor(Color(0, 0, 1, 1));
    EXPECT_EQ(b->SharedMaterial()->GetColor(), Color(0, 0, 1, 1));
    EXPECT_EQ(a->OwnMaterial()->GetColor(), Color(1, 0, 0, 1));
    a->SetSharedMaterial(shared);
    EXPECT_FALSE(a->HasOwnMaterial());
}

// Disabling takes effect before the next draw, while Destroy() is deferred to the end of the
// frame. So the first frame draws only b and the second nothing. The list of renderers ends up
// empty although a still exists: a disabled renderer is not kept in it.
TEST_F(Rendering, DisabledAndDestroyedRenderersAreNotDrawn) {
    MakeCamera();
    auto m = Material::Create(ShaderKind::Lit);
    MeshRenderer* a = MakeBall(Vec3(0), m);
    MeshRenderer* b = MakeBall(Vec3(1, 0, 0), m);
    a->SetEnabled(false);
    world.Destroy(&b->GetObject());
    Frame();  // the destroy happens at the end of this frame: b is still drawn
    EXPECT_EQ(renderer().LastFrameStats().instances, 1);
    Frame();
    EXPECT_EQ(renderer().LastFrameStats().instances, 0);
    EXPECT_TRUE(renderer().Renderers().empty());
}

// A request that cannot be served is answered with false and then dropped, so it does not stay
// pending for later frames.
TEST_F(Rendering, ScreenshotWithoutAGpuFailsWithADiagnostic) {
    MakeCamera();
    LogCapture log;
    // Starts as true, so that the false expected below proves that the callback was called.
    bool result = true;
    renderer().RequestScreenshot("/tmp/never.png", [&](bool ok) { result = ok; });
    Frame();
    EXPECT_FALSE(result);
    EXPECT_TRUE(log.Contains("without a GPU"));
    EXPECT_FALSE(renderer().ScreenshotPending());
}

// Line, ring and quad give one call each. The trail needs movement between frames before it has
// anything to draw, so it adds the fourth call only after its object has moved.
TEST_F(Rendering, LinesTrailsAndShapesReachTheDevice) {
    MakeCamera();
    Object* lo = world.CreateObject("Line");
    auto* line = lo->AddComponent<LineRenderer>();
    line->positions = {{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    Object* so = world.CreateObject("Ring");
    auto* ring = so->AddComponent<ShapeDisc>();
    ring->type = ShapeDisc::Type::Ring;
    // Ending the ring at pi leaves its upper half, so no vertex may lie below y = 0. The small
    // tolerance further down allows for rounding of the sine near pi.
    ring->angleRadEnd = kPi;
    Object* qo = world.CreateObject("Quad");
    auto* quad = qo->AddComponent<ShapeQuad>();
    quad->colors[ShapeQuad::TopLeft] = Color(1, 0, 0, 1);
    Object* to = world.CreateObject("Trail");
    to->AddComponent<TrailRenderer>();
    Frame();
    EXPECT_EQ(renderer().LastFrameStats().drawCalls, 3) << "a trail that has not moved draws nothing";
    to->GetTransform().SetPosition(Vec3(2, 0, 0));
    Frame();
    EXPECT_EQ(renderer().LastFrameStats().drawCalls, 4);
    // Shape meshes follow their values.
    const Mesh& half = ring->LocalMesh();
    for (const Vec3& p : half.positions) EXPECT_GE(p.y, -1e-4f);
    // The top-left corner is vertex 3 of the quad's mesh.
    EXPECT_EQ(quad->LocalMesh().colors[3], Color(1, 0, 0, 1));
}

// Setting a null device is a valid state: the render system falls back to a device without a GPU
// and still batches and counts.
TEST_F(Rendering, NullDeviceIsUsedWithoutASetDevice) {
    renderer().SetDevice(nullptr);
    MakeCamera();
    MakeBall(Vec3(0), Material::Create(ShaderKind::Lit));
    Frame();
    EXPECT_FALSE(renderer().Device().HasGpu());
    EXPECT_EQ(renderer().LastFrameStats().drawCalls, 1);
    // Only a lower bound is checked, since a short frame may measure as zero.
    EXPECT_GE(renderer().LastFrameStats().cpuMs, 0.0);
}

}  // namespace
