// Draws real frames on the GPU (offscreen) and checks pixels. Skipped only when no OpenGL context can
// be made on this machine at all.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

// Every case runs on OpenGL ES 3.0 and on a desktop OpenGL 3.3 core context: the same shader bodies.
class GpuFixture : public ::testing::TestWithParam<bool> {
  protected:
    // The window comes first because the world renders through the window's device. When a case is
    // skipped here the test body does not run but TearDown still does, possibly with no window and
    // no world.
    void SetUp() override {
        Screen::SetSize(160, 120);
        WindowOptions o;
        o.width = 160;
        o.height = 120;
        o.offscreen = true;
        o.preferDesktopGl = GetParam();
        std::string error;
        window = Window::Create(o, &error);
        if (!window) GTEST_SKIP() << "no OpenGL context on this machine: " << error;
        // The parameter is true for desktop OpenGL and IsEs() is true for OpenGL ES, so equal
        // values mean that the other kind of context was delivered. Without this check a case
        // could pass on the wrong API.
        if (window->Device().IsEs() == GetParam()) GTEST_SKIP() << "this machine offers no such context";
        world = std::make_unique<World>();
        world->GetSystem<RenderSystem>().SetDevice(&window->Device());
    }
    // The order matters: the render system lets go of the device, then the world goes, and the
    // window that provides the device goes last. The world is tested for null because a skipped
    // SetUp never made one. The screen size is global state and is put back for later tests.
    void TearDown() override {
        if (world) world->GetSystem<RenderSystem>().SetDevice(nullptr);
        world.reset();
        window.reset();
        Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    }

    // Stands 5 units in front of the origin and looks at it, so an object left at its default
    // position appears in the middle of the picture. The tag is what lets the tests find it again
    // through Camera::Main().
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

// Checks one pixel on the ball and four on the background. The limits for the centre are loose,
// because shading decides the exact value, while the background must come through almost
// unchanged: 0.02 is about 5 steps of 255.
TEST_P(GpuFixture, LitSphereIsLitInTheMiddleAndCornersShowTheBackground) {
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
    // Renders a frame and reads it back as a texture. Null means failure, so the pointer is
    // asserted before any pixel is read.
    auto image = rs.CaptureFrame(160, 120);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->Width(), 160);
    ASSERT_EQ(image->Height(), 120);

    // The middle of a 160 by 120 picture, where the ball at the origin is projected.
    const Color centre = image->GetPixel(80, 60);
    EXPECT_GT(centre.r, 0.45f) << "the sphere faces the light in the middle";
    EXPECT_GT(centre.r, centre.b + 0.2f) << "and shows its own colour";
    // The last valid pixel is 159, 119. Only the first element names std::pair, since the loop
    // must deduce one element type and the plain braces then take it.
    for (auto [x, y] : {std::pair{0, 0}, {159, 0}, {0, 119}, {159, 119}}) {
        const Color c = image->GetPixel(x, y);
        EXPECT_NEAR(c.r, background.r, 0.02f) << x << "," << y;
        EXPECT_NEAR(c.g, background.g, 0.02f) << x << "," << y;
        EXPECT_NEAR(c.b, background.b, 0.02f) << x << "," << y;
    }
    EXPECT_EQ(rs.LastFrameStats().drawCalls, 1);

    // With the variable set, the same scene is also saved as a file. The request is only queued,
    // so one more frame is needed to carry it out.
    if (const char* dir = std::getenv("PEARLFALL_SHOT_DIR")) {
        rs.RequestScreenshot(std::string(dir) + "/lit_sphere.png");
        world->Frame(1.0f / 60);
    }
}

// Colours set on own materials must not split the batch and must still reach the right ball. The
// unlit shader keeps lighting out of the comparison, so a pixel can be checked against the
// material's colour directly.
TEST_P(GpuFixture, InstancedSpheresWithTheirOwnColoursAllShow) {
    MakeCamera(Color(0, 0, 0, 1));
    auto mesh = Primitives::Icosphere(2, 0.6f);
    auto shared = Material::Create(ShaderKind::Unlit);
    const Color colours[] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)};
    for (int i = 0; i < 3; ++i) {
        Object* o = world->CreateObject("Ball");
        o->GetTransform().SetPosition(Vec3((i - 1) * 1.5f, 0, 0));
        o->AddComponent<MeshRenderer>(mesh, shared)->OwnMaterial()->SetColor(colours[i]);
    }
    auto& rs = world->GetSystem<RenderSystem>();
    auto image = rs.CaptureFrame(160, 120);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(rs.LastFrameStats().drawCalls, 1) << "one instanced call";
    // Each ball's centre shows its own colour.
    for (int i = 0; i < 3; ++i) {
        // Projects the ball's centre, at x = -1.5, 0 or 1.5, to find the pixel to read. The
        // capture has the size that SetUp gave to Screen, so screen coordinates can be used as
        // pixel indices.
        const Vec3 screen = Camera::Main()->WorldToScreenPoint(Vec3((i - 1) * 1.5f, 0, 0));
        const Color c = image->GetPixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
        EXPECT_NEAR(c.r, colours[i].r, 0.02f) << i;
        EXPECT_NEAR(c.g, colours[i].g, 0.02f) << i;
        EXPECT_NEAR(c.b, colours[i].b, 0.02f) << i;
    }
}

// Red with alpha 0.5 over blue gives 0.5 * (1, 0, 0) + 0.5 * (0, 0, 1) = (0.5, 0, 0.5). This also
// fixes the blending to the stored values: mixing in linear light with sRGB encoding would give
// about 0.74.
TEST_P(GpuFixture, TransparentSurfacesBlendOverWhatIsBehind) {
    MakeCamera(Color(0, 0, 1, 1));
    auto glass = Material::Create(ShaderKind::Unlit);
    glass->SetTransparent(true);
    glass->SetColor(Color(1, 0, 0, 0.5f));
    Object* o = world->CreateObject("Glass");
    // Large enough to cover the middle of the picture with a wide margin.
    o->GetTransform().SetLocalScale(Vec3(20));
    o->AddComponent<MeshRenderer>(Primitives::Quad(), glass);
    auto image = world->GetSystem<RenderSystem>().CaptureFrame(160, 120);
    ASSERT_NE(image, nullptr);
    const Color c = image->GetPixel(80, 60);
    EXPECT_NEAR(c.r, 0.5f, 0.02f);
    EXPECT_NEAR(c.b, 0.5f, 0.02f);
}

// Captures the same text twice, first whole and then limited to one character, to show that the
// limit reaches the pixels.
TEST_P(GpuFixture, TextIsDrawnInItsColour) {
    MakeCamera(Color(0, 0, 0, 1));
    Object* o = world->CreateObject("Label");
    auto* text = o->AddComponent<TextRenderer>("██");  // full blocks: solid ink in the middle
    ASSERT_NE(Font::Default(), nullptr) << "DejaVuSans.ttf is not in the data folder (PEARLFALL_DATA)";
    text->fontSize = 1.5f;
    text->color = Color(1, 1, 0, 1);
    auto image = world->GetSystem<RenderSystem>().CaptureFrame(160, 120);
    ASSERT_NE(image, nullptr);
    const Color c = image->GetPixel(80, 60);
    EXPECT_GT(c.r, 0.9f);
    EXPECT_GT(c.g, 0.9f);
    EXPECT_LT(c.b, 0.1f);
    // Drawing only the first character leaves the right half dark.
    text->maxVisibleCharacters = 1;
    image = world->GetSystem<RenderSystem>().CaptureFrame(160, 120);
    // The layout still holds the second character although it is not drawn, so its position can be
    // used to find where its ink would be. The 0.3 moves the sample off the character's edge into
    // the block.
    const Vec3 right = Camera::Main()->WorldToScreenPoint(Vec3(text->Layout().characters[1].x + 0.3f, 0, 0));
    EXPECT_LT(image->GetPixel(static_cast<int>(right.x), 60).r, 0.1f);
}

// Checks the file in two ways: loading it back proves that it is a readable picture of the
// screen's size, and the raw header shows the pixel format, which loading would hide.
TEST_P(GpuFixture, ScreenshotFileHasNoAlphaAndTheRightSize) {
    MakeCamera(Color(0.5f, 0.5f, 0.5f, 1));
    // A file of its own: both contexts' runs of this test may run at once.
    const auto path =
        std::filesystem::temp_directory_path() / ("pearlfall_screenshot_test_" + std::to_string(::getpid()) +
                                                  "_" + (GetParam() ? "desktop" : "es") + ".png");
    // A file left by an earlier run could otherwise be loaded in place of the new one.
    std::filesystem::remove(path);
    bool written = false;
    // The callback writes to a local by reference. It runs during the frame below, before the
    // value is read.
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
    // The bytes are 8 of signature, 4 of chunk length, 4 of chunk type, 4 of width, 4 of height
    // and 1 of bit depth. That makes 25, so the colour type is at index 25 and 26 bytes are
    // enough.
    unsigned char header[26] = {0};
    ASSERT_EQ(std::fread(header, 1, sizeof header, f), sizeof header);
    std::fclose(f);
    EXPECT_EQ(header[25], 2);
    std::filesystem::remove(path);
}

// The parameter goes to preferDesktopGl in SetUp, so false runs OpenGL ES and true the desktop
// context. The lambda turns it into a readable suffix for the test name.
INSTANTIATE_TEST_SUITE_P(Contexts, GpuFixture, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "DesktopGl" : "GlEs"; });

}  // namespace
