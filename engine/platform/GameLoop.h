#pragma once
// Runs a world in a window: poll SDL events, World::Frame with the measured (unscaled) time, swap,
// and hold the display's target frame rate (60 by default) with vsync and a sleep. It ends when the
// window is closed, the world asks to quit, SIGINT or SIGTERM arrive, or after the given frames, and
// then shuts the world down as a player's quit does (pause first, so the game saves).
//
// A screenshot run draws its last frame offscreen and writes it as a PNG; it steps exactly 1/60 s
// per frame without sleeping, like the headless driver, so the picture is reproducible.
#include <functional>
#include <string>

namespace engine {

class Window;
class World;
struct WindowOptions;

struct LoopOptions {
    int frames = -1;  // < 0: until the window is closed
    std::string screenshotPath;
    // Fixed 1/60 s steps, no sleeping (on for screenshots whatever is set here).
    bool fixedTimeStep = false;
    // Called once the window is open, just before the first frame: where work begun on another thread
    // while the window opened is waited for.
    std::function<void()> beforeFirstFrame;
    // Called after every frame with the number of frames run so far (statistics lines, tests).
    std::function<void(int framesRun)> afterFrame;
};

struct LoopResult {
    int framesRun = 0;
    bool windowClosed = false;
    bool interrupted = false;  // a signal or a quit request
    bool screenshotWritten = false;
};

class GameLoop {
  public:
    static constexpr float kFixedFrameSeconds = 1.0f / 60.0f;

    static LoopResult Run(World& world, Window& window, const LoopOptions& options);
    // Opens the window (offscreen when a screenshot is asked for), runs the loop and returns the exit
    // status for the program: 0 when done, 1 when no window could be opened (the reason and the ways on
    // are reported in one line on standard error) or a requested screenshot was not written.
    static int RunInWindow(World& world, const WindowOptions& window, const LoopOptions& options);
    // Whether the run did what was asked (a requested screenshot was written).
    static bool Succeeded(const LoopOptions& options, const LoopResult& result) {
        return options.screenshotPath.empty() || result.screenshotWritten;
    }
};

}  // namespace engine
