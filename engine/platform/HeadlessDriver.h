#pragma once
// Runs a world without a window: exactly 1/60 s per frame, no sleeping, so runs are reproducible and
// fast. Ends after the given number of frames, on a quit request or on SIGINT/SIGTERM, and then shuts
// the world down as a player's quit does (pause first, so the game saves).

#include <functional>

namespace engine {

class World;

struct HeadlessRun {
    int framesRun = 0;
    bool interrupted = false;  // a signal or a quit request ended the run early
};

class HeadlessDriver {
  public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    // frames < 0 runs until a quit request or a signal. afterFrame, when given, is called after every
    // frame with the number of frames run so far.
    static HeadlessRun Run(World& world, int frames,
                           const std::function<void(int framesRun)>& afterFrame = {});
};

}  // namespace engine
