/*
 * Plays one level with the bot in a headless world and writes the run as one JSON line, or hands
 * over to the session run when a number of levels is given. The content is loaded and checked
 * first; then an in-memory store becomes the player store, the boot scene supplies the game
 * manager, and the level scene is loaded with the chosen world, level and stock. Frames are
 * stepped until the run reporter leaves Playing or the limit is reached. Errors go to err with a
 * return value of 1, or 2 for a world index that is too high.
 */
#include "app/AutoplayCommand.h"

#include <ostream>

#include <nlohmann/json.hpp>

#include "app/AutoplayLine.h"
#include "app/SessionAutoplay.h"
#include "content/GameContent.h"
#include "content/scenes/LevelRunReporter.h"
#include "content/scenes/LevelScene.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/store/KeyValueStore.h"
#include "game/debug/AutoplayBot.h"
#include "game/planet/ActiveBubbleManager.h"
#include "game/planet/Level.h"
#include "game/state/GameManager.h"
#include "game/state/PlayerStore.h"

namespace app {

namespace {

// Once the planet is cleared, the run waits at most this long for the last bubbles to reach the
// funnel, so the pearls of the final pops are counted.
constexpr int kPourFrames = 60 * 12;

// The timeout is tested first because the outcome is still Playing then, and anything other than
// Won comes out as "out_of_balls".
const char* ResultName(content::LevelRunReporter::Outcome outcome, bool timedOut) {
    if (timedOut) return "timeout";
    return outcome == content::LevelRunReporter::Outcome::Won ? "won" : "out_of_balls";
}

// Bubbles in the air or still waiting for their turn to fall.
bool StillPouring(const game::Level* level) {
    // No level, or a level without a manager, counts as not pouring, so the wait after the run
    // ends at once.
    const auto& manager = level ? level->_activeBubbleManager : nullptr;
    return manager && (manager->GetActiveBubblesCount() > 0 || manager->PendingCount() > 0);
}

}  // namespace

int RunAutoplay(const Options& options, const std::string& shippedDataDir, std::ostream& out,
                std::ostream& err) {
    if (options.sessionLevels > 0) return RunSessionAutoplay(options, shippedDataDir, out, err);
    engine::Dev::SetAuthoringEnvironment(options.dev);
    content::GameContent gameContent = content::GameContent::Load(shippedDataDir);
    if (!gameContent.usable) {
        err << "pearlfall: the game data in " << shippedDataDir << " is not usable (see the lines above)\n";
        return 1;
    }
    const int worldIndex = options.world.value_or(0);
    // ParseCommandLine refuses negative indices, so the upper bound is what is left to check: with
    // 3 worlds, 0 to 2 pass and 3 returns 2.
    if (worldIndex >= static_cast<int>(gameContent.gameConfig->worlds.size())) {
        err << "pearlfall: --world: " << worldIndex << " is not a world (the game has "
            << gameContent.gameConfig->worlds.size() << ")\n";
        return 2;
    }

    // A fresh save that goes away with the run.
    engine::KeyValueStore store;
    store.Open(":memory:");
    // From here on the player store points at a local, so each return below resets it to null
    // first.
    game::SetPlayerStore(&store);

    {
        // On a completed run this block destroys the world before the store is cleared, so objects
        // torn down with it can still reach the store.
        engine::World world;
        content::RegisterScenes(world, gameContent);
        world.LoadSceneNow(content::kBootScene);
        game::GameManager* manager = world.FindFirst<game::GameManager>();
        if (!manager) {
            err << "pearlfall: the game state did not start\n";
            game::SetPlayerStore(nullptr);
            return 1;
        }
        // World, level, stock and the scene's static switches are set before the level scene is
        // loaded, so they are in place while it is built.
        manager->WorldIndex = worldIndex;
        manager->LevelIndex = options.levelFirst;
        for (const auto& [type, count] : options.give) manager->AddToSpecialBallCount(type, count);
        content::LevelScene::playedByBot = true;
        content::LevelScene::screenShortcut = options.levelScreen;
        world.LoadSceneNow(content::LevelScene::kName);

        auto* loop = world.FindFirst<content::LevelRunReporter>(true);
        auto* level = world.FindFirst<game::Level>(true);
        auto* bot = world.FindFirst<game::AutoplayBot>(true);
        if (!loop || !level || !bot) {
            err << "pearlfall: the level scene has no level, run reporter or bot\n";
            game::SetPlayerStore(nullptr);
            return 1;
        }
        loop->unlimitedBalls = options.unlimited;
        // With as many balls as it takes the planet is cleared zone by zone; the core is only in the way.
        bot->aimsAtCore = !options.unlimited;
        bot->useSpecials = !options.give.empty();
        // Set even without --seed, so the default 0 is used as a seed like any other number.
        loop->hasPlaySeed = true;
        loop->playSeed = options.seed;

        // A negative count means --frames was not given. 0 is a real limit: no frame is stepped,
        // and a level still in play is reported as a timeout.
        const int limit = options.frames >= 0 ? options.frames : kAutoplayFrameLimit;
        int frames = 0;
        while (frames < limit && loop->outcome() == content::LevelRunReporter::Outcome::Playing) {
            world.Frame(engine::HeadlessDriver::kFrameSeconds);
            ++frames;
        }
        // The outcome decides, not the frame count: a level won in the very last allowed frame is
        // a win.
        const bool timedOut = loop->outcome() == content::LevelRunReporter::Outcome::Playing;
        // Let the last pops pour into the funnel before counting.
        for (int f = 0; !timedOut && f < kPourFrames && StillPouring(level); ++f)
            world.Frame(engine::HeadlessDriver::kFrameSeconds);

        if (level->_activeBubbleManager && level->_activeBubbleManager->GetActiveBubblesCount() > 0)
            engine::Log::Warning(
                engine::Log::Cat("autoplay: ", level->_activeBubbleManager->GetActiveBubblesCount(),
                                 " bubbles were still in the air at the end"));
        // The frame count stops at the outcome and leaves out the pour, which can take up to 720
        // more frames, while the pearls are read after it.
        const nlohmann::ordered_json line =
            AutoplayLine(worldIndex, options.levelFirst, ResultName(loop->outcome(), timedOut), bot,
                         loop->pearls(), frames);
        out << line.dump() << '\n';
        out.flush();
    }
    game::SetPlayerStore(nullptr);
    return 0;
}

}  // namespace app
