// The windowed loop on this machine's offscreen driver (skipped where no OpenGL context can be made).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/platform/GameLoop.h"
#include "engine/platform/QuitSignals.h"
#include "engine/platform/VirtualDisplay.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/services/Services.h"

using namespace engine;

namespace {

// Counts updates into the test's own variable: the run frees the component when it ends.
class FrameCounter : public Component {
  public:
    // Has to be set before the first frame, because `OnUpdate` follows it unchecked. The variable
    // must outlive the run.
    int* updates = nullptr;
    void OnUpdate() override { ++*updates; }
};

// Returns null with the reason in `error` where no such window can be made, and the callers then
// skip their test.
std::unique_ptr<Window> OffscreenWindow(std::string& error) {
    WindowOptions o;
    o.width = 120;
    o.height = 200;
    o.offscreen = true;
    return Window::Create(o, &error);
}

TEST(GameLoop, RunsTheFramesThenShutsTheWorldDownAsAQuit) {
    std::string error;
    auto window = OffscreenWindow(error);
    if (!window) GTEST_SKIP() << error;
    World world;
    int updates = 0;
    world.CreateObject("Counter")->AddComponent<FrameCounter>()->updates = &updates;
    world.CreateObject("Camera")->AddComponent<Camera>();
    LoopOptions o;
    o.frames = 5;
    o.fixedTimeStep = true;
    std::vector<int> after;
    // Frame numbers start at 1, so the value passed is the count of frames finished so far.
    o.afterFrame = [&](int n) { after.push_back(n); };
    // Work begun while the window opened is waited for before anything of the first frame runs.
    std::vector<int> updatesBeforeFirstFrame;
    // Storing the update count answers two questions at once: the length of the list tells how
    // often the hook ran, and the value 0 that no update came before it.
    o.beforeFirstFrame = [&] { updatesBeforeFirstFrame.push_back(updates); };
    const LoopResult r = GameLoop::Run(world, *window, o);
    EXPECT_EQ(r.framesRun, 5);
    EXPECT_FALSE(r.interrupted);
    EXPECT_TRUE(world.IsShutDown());
    EXPECT_EQ(updates, 5);
    EXPECT_EQ(after, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(updatesBeforeFirstFrame, (std::vector<int>{0})) << "once, before the first update";
    EXPECT_FALSE(Services::Display().GraphicsDeviceName().empty()) << "the GPU reported its name";
    EXPECT_EQ(Screen::Width(), window->DrawableWidth());
    // `Run` lets go of the graphics device before it returns, although the window itself is still
    // open here.
    EXPECT_EQ(world.GetSystem<RenderSystem>().Device().HasGpu(), false) << "the window's device is released";
    // The screen size is static and outlives this test's world and window, so it is put back for
    // the tests that follow.
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
}

TEST(GameLoop, QuitRequestEndsTheRunEarly) {
    std::string error;
    auto window = OffscreenWindow(error);
    if (!window) GTEST_SKIP() << error;
    World world;
    // The request is made before the loop starts, so not even one of the 100 frames runs. The
    // world is shut down all the same.
    world.RequestQuit();
    LoopOptions o;
    o.frames = 100;
    const LoopResult r = GameLoop::Run(world, *window, o);
    EXPECT_TRUE(r.interrupted);
    EXPECT_EQ(r.framesRun, 0);
    EXPECT_TRUE(world.IsShutDown());
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
}

TEST(GameLoop, ScreenshotRunWritesTheLastFrame) {
    const auto path = std::filesystem::temp_directory_path() / "pearlfall_loop_shot.png";
    // Clears away any picture from an earlier run, so that loading it later proves this run wrote
    // it.
    std::filesystem::remove(path);
    World world;
    auto* cam = world.CreateObject("Camera")->AddComponent<Camera>();
    cam->backgroundColor = Color(1, 0, 0, 1);
    WindowOptions w;
    w.width = 64;
    w.height = 96;
    LoopOptions o;
    o.frames = 3;
    o.screenshotPath = path.string();
    {
        std::string error;
        // A trial window, to find out whether one can be made here at all. It is a temporary and
        // is destroyed before `RunInWindow` opens its own.
        if (!OffscreenWindow(error)) GTEST_SKIP() << error;
    }
    EXPECT_EQ(GameLoop::RunInWindow(world, w, o), 0);
    auto image = Texture::Load(path.string());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 64);
    EXPECT_EQ(image->Height(), 96);
    // Nothing but the camera's red background is in the scene, so a pixel inside the picture must
    // be almost fully red.
    EXPECT_GT(image->GetPixel(30, 30).r, 0.95f);
    std::filesystem::remove(path);
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
}

// Sets environment variables for one scope and puts the old values back.
class ScopedEnv {
  public:
    // A null `value` removes the variable. The old value is copied into a string before the
    // change, because the pointer from `getenv` may not survive `setenv`.
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        _saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // Undone from last to first, so a name set twice ends at its first value. With A = 1 set
        // to 2 and then 3, the saved values are 1 and 2; going backwards writes 2, then 1.
        for (auto it = _saved.rbegin(); it != _saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

  private:
    // An empty optional means the variable did not exist, which differs from one that was set to
    // an empty text.
    std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

// Creation must fail, and its message must offer both ways to run without a display while staying
// on one line.
void ExpectWaysOn(const std::unique_ptr<Window>& window, const std::string& error) {
    EXPECT_EQ(window, nullptr);
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
    EXPECT_NE(error.find("xvfb-run"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
}

TEST(WindowCreate, WithoutADisplayTheMessageNamesTheWaysOn) {
    {
        // No session to show a window in.
        ScopedEnv env;
        // All three are cleared so that neither display system nor a forced driver is left to
        // choose. `env` is declared first and therefore restored last, after the window is gone.
        env.Set("DISPLAY", nullptr);
        env.Set("WAYLAND_DISPLAY", nullptr);
        env.Set("SDL_VIDEODRIVER", nullptr);
        std::string error;
        auto window = Window::Create(WindowOptions{}, &error);
        ExpectWaysOn(window, error);
    }
    {
        // A video driver with no OpenGL at all.
        ScopedEnv env;
        env.Set("SDL_VIDEODRIVER", "dummy");
        std::string error;
        auto window = Window::Create(WindowOptions{}, &error);
        ExpectWaysOn(window, error);
    }
}

TEST(VirtualDisplayCommand, WrapsTheSameArguments) {
    const auto cmd = VirtualDisplay::Command({"pearlfall", "--screenshot", "a.png"});
    ASSERT_GE(cmd.size(), 5u);
    EXPECT_EQ(cmd[0], "xvfb-run");
    // Counted from the end, because the wrapper may put options of its own between its name and
    // the given command.
    EXPECT_EQ(cmd[cmd.size() - 3], "pearlfall");
    EXPECT_EQ(cmd.back(), "a.png");
}

}  // namespace
