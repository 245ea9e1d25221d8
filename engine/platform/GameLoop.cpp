/*
 * Runs the world frame by frame: events are routed first, then the world steps, Keyboard::EndFrame
 * follows and the window swaps. Run lends the window's device to the renderer and takes it back
 * after shutdown, while RunInWindow owns the window around that call. Real-time runs are paced
 * against a moving deadline; fixed-step runs neither measure their step nor wait.
 */
#include "engine/platform/GameLoop.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Keyboard.h"
#include "engine/platform/QuitSignals.h"
#include "engine/platform/SdlEvents.h"
#include "engine/platform/SdlSystem.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/services/Services.h"

namespace engine {
namespace {

// The counter's starting point is arbitrary, so only differences between two readings mean
// anything.
double Seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// Waits until the frame's time is up: sleep most of it, spin the last millisecond.
void SleepUntil(double deadline) {
    for (;;) {
        const double left = deadline - Seconds();
        if (left <= 0) return;
        // SDL_Delay may overrun, so it is asked for about 1 ms less: 10.5 ms left gives 9.5, cut
        // to 9.
        if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
    }
}

}  // namespace

LoopResult GameLoop::Run(World& world, Window& window, const LoopOptions& options) {
    LoopResult result;
    if (options.beforeFirstFrame) options.beforeFirstFrame();
    QuitSignals::Install();
    SdlSystem system;
    const bool installSystem = Services::Installed<ISystem>() == nullptr;
    if (installSystem) Services::SetSystem(&system);
    SdlSystem::InstallBrowser();

    RenderSystem& renderer = world.GetSystem<RenderSystem>();
    renderer.SetDevice(&window.Device());
    window.RefreshSize();
    Screen::SetSize(window.DrawableWidth(), window.DrawableHeight());

    const bool screenshot = !options.screenshotPath.empty();
    const bool fixed = options.fixedTimeStep || screenshot;
    // A screenshot needs a last frame, so the endless -1 becomes 1 here.
    const int frames = screenshot ? std::max(1, options.frames) : options.frames;

    double last = Seconds();
    double nextDeadline = last;
    while (frames < 0 || result.framesRun < frames) {
        if (QuitSignals::Requested() || world.QuitRequested()) {
            result.interrupted = true;
            break;
        }
        SDL_Event e;
        bool keepGoing = true;
        // The queue is drained even after an event asks to end; the frame is then not run.
        while (SDL_PollEvent(&e))
            if (!SdlEvents::Route(e, world, &window)) keepGoing = false;
        if (!keepGoing) {
            result.windowClosed = true;
            break;
        }

        const double now = Seconds();
        const float delta = fixed ? kFixedFrameSeconds : static_cast<float>(now - last);
        last = now;
        // framesRun counts finished frames, so the last of 10 begins when it is 9. The callback
        // writes into the local result and must not run after Run returns.
        if (screenshot && result.framesRun == frames - 1)
            renderer.RequestScreenshot(options.screenshotPath,
                                       [&](bool ok) { result.screenshotWritten = ok; });
        world.Frame(delta);
        Keyboard::EndFrame();
        window.Swap();
        ++result.framesRun;
        if (options.afterFrame) options.afterFrame(result.framesRun);

        if (!fixed) {
            const int fps = std::max(1, Services::Display().TargetFrameRate());
            // Adding whole periods keeps small sleep errors from piling up. After a long stall the
            // deadline is pulled up to one period before now, so at 50 fps the loop is at most
            // 0.02 s behind and does not race through all the missed frames.
            nextDeadline = std::max(nextDeadline + 1.0 / fps, Seconds() - 1.0 / fps);
            SleepUntil(nextDeadline);
        }
    }
    world.Shutdown();
    renderer.SetDevice(nullptr);
    // system lives on this stack frame, so the service must let go of it before Run returns. The
    // comparison spares one installed in the meantime.
    if (installSystem && Services::Installed<ISystem>() == &system) Services::SetSystem(nullptr);
    if (screenshot && !result.screenshotWritten)
        Log::Report(Log::Cat("pearlfall: the screenshot '", options.screenshotPath, "' was not written"));
    return result;
}

int GameLoop::RunInWindow(World& world, const WindowOptions& windowOptions, const LoopOptions& options) {
    WindowOptions wo = windowOptions;
    if (!options.screenshotPath.empty()) wo.offscreen = true;
    std::string error;
    std::unique_ptr<Window> window = Window::Create(wo, &error);
    if (!window) {
        Log::Report(error);
        return 1;
    }
    const LoopResult result = Run(world, *window, options);
    return Succeeded(options, result) ? 0 : 1;
}

}  // namespace engine
