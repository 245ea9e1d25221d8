// Draws real frames on the GPU (offscreen) and checks pixels. Skipped only when no OpenGL context can
// be made on this machine at all.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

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
#include "engine/render/Texture.h"

using namespace engine;

namespace {

class GpuFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Screen::SetSize(160, 120);
        WindowOptions o;
        o.width = 160;
        o.height = 120;
        o.offscreen = true;
        std::string error;
        window = Window::Create(o, &error);
        if (!window) GTEST_SKIP() << "no OpenGL context on this machine: " << error;
        world = std::make_unique<World>();
        world->GetSystem<RenderSystem>().SetDevice(&window->Device());
    }
    void TearDown() override {
        if (world) world->GetSystem<RenderSystem>().SetDevice(nullptr);
        world.reset();
        window.reset();
        Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    }

    Camera* MakeCamera(const Color& background) {
        Object* o = world->CreateObject("Camera");
        o->tag = Camera::kMainCameraTag;
        o->GetTransform().SetPosition(Vec3(0, 0, -5));
        auto* cam = o->AddComponent<Camera>();
        cam->backgroundColor = background;
        cam->fieldOfView = 40;
        return cam;
    }

    static float Luma(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

    std::unique_ptr<Window> window;
    std::unique_ptr<World> world;
};

TEST_F(GpuFixture, LitSphereIsLitInTheMiddleAndCornersShowTheBackground) {
    const Color background(0.1f, 0.2f, 0.4f, 1);
    MakeCamera(background);
    Object* light = world->CreateObject("Light");
    light->GetTransform().SetEulerAngles(Vec3(30, 20, 0));
    light->AddComponent<Light>();
    Object* ball = world->CreateObject("Ball");
    auto mat = Material::Create(ShaderKind::Lit);
    mat->SetColor(Color(0.9f, 0.3f, 0.2f, 1));
    ball->AddComponent<MeshRenderer>(Primitives::Icosphere(3, 1.0f), mat);

    auto& rs = world->GetSystem<RenderSystem>();
    auto image = rs.CaptureFrame(160, 120);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->Width(), 160);
    ASSERT_EQ(image->Height(), 120);

    const Color centre = image->GetPixel(80, 60);
    EXPECT_GT(centre.r, 0.45f) << "the sphere faces the light in the middle";
    EXPECT_GT(centre.r, centre.b + 0.2f) << "and shows its own colour";
    for (auto [x, y] : {std::pair{0, 0}, {159, 0}, {0, 119}, {159, 119}}) {
        const Color c = image->GetPixel(x, y);
        EXPECT_NEAR(c.r, background.r, 0.02f) << x << "," << y;
        EXPECT_NEAR(c.g, background.g, 0.02f) << x << "," << y;
        EXPECT_NEAR(c.b, background.b, 0.02f) << x << "," << y;
    }
    EXPECT_EQ(rs.LastFrameStats().drawCalls, 1);

    if (const char* dir = std::getenv("PEARLFALL_SHOT_DIR")) {
        rs.RequestScreenshot(std::string(dir) + "/lit_sphere.png");
        world->Frame(1.0f / 60);
    }
}

TEST_F(GpuFixture, ScreenshotFileHasNoAlphaAndTheRightSize) {
    MakeCamera(Color(0.5f, 0.5f, 0.5f, 1));
    const auto path = std::filesystem::temp_directory_path() / "pearlfall_screenshot_test.png";
    std::filesystem::remove(path);
    bool written = false;
    world->GetSystem<RenderSystem>().RequestScreenshot(path.string(), [&](bool ok) { written = ok; });
    world->Frame(1.0f / 60);
    ASSERT_TRUE(written);
    auto loaded = Texture::Load(path.string());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Width(), 160);
    EXPECT_EQ(loaded->Height(), 120);
    // PNG signature, then IHDR: colour type 2 is RGB without alpha.
    std::FILE* f = std::fopen(path.string().c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char header[26] = {0};
    ASSERT_EQ(std::fread(header, 1, sizeof header, f), sizeof header);
    std::fclose(f);
    EXPECT_EQ(header[25], 2);
    std::filesystem::remove(path);
}

}  // namespace
