/*
 * Steps the world by a constant time, testing for a quit before each frame so that a pending
 * request can end the run with no frames, and calls Shutdown either way.
 */
#include "engine/platform/HeadlessDriver.h"

#include "engine/core/World.h"
#include "engine/platform/QuitSignals.h"

namespace engine {

HeadlessRun HeadlessDriver::Run(World& world, int frames,
                                const std::function<void(int framesRun)>& afterFrame) {
    QuitSignals::Install();
    HeadlessRun run;
    while (frames < 0 || run.framesRun < frames) {
        if (QuitSignals::Requested() || world.QuitRequested()) {
            run.interrupted = true;
            break;
        }
        world.Frame(kFrameSeconds);
        ++run.framesRun;
        if (afterFrame) afterFrame(run.framesRun);
    }
    world.Shutdown();
    return run;
}

}  // namespace engine
