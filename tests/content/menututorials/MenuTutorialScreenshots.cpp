// Takes screenshots of a menu lesson or a take-over screen, as the player would see them.
//
//   menututorial_screenshots menu|takeover FILE [NAME] [FRAMES]
//
// NAME is the lesson (default mt.rainbow) or the take-over screen (default takeover.newRainbow);
// the picture is taken FRAMES frames after the scene opens (default 90).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/DataPaths.h"
#include "content/GameContent.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/core/World.h"
#include "engine/platform/GameLoop.h"
#include "engine/platform/Window.h"
#include "engine/store/KeyValueStore.h"
#include "game/state/GameManager.h"
#include "game/state/PlayerStore.h"
#include "game/state/SceneNames.h"

// Opens the shipped content with a throwaway store, queues one lesson or take-over screen on the
// game manager, loads the scene that shows it and lets the game loop save a picture. It returns 2
// for wrong arguments, 1 when the data or the manager is not there, and otherwise the loop's own
// status.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: menututorial_screenshots menu|takeover FILE [NAME] [FRAMES]\n");
        return 2;
    }
    const std::string scenario = argv[1];
    if (scenario != "menu" && scenario != "takeover") {
        std::fprintf(stderr, "menututorial_screenshots: unknown scenario '%s'\n", scenario.c_str());
        return 2;
    }
    const std::string file = argv[2];
    const std::string name = argc > 3 ? argv[3] : (scenario == "menu" ? "mt.rainbow" : "takeover.newRainbow");
    // Text that does not start with a number gives 0 here, not the default of 90.
    const int frames = argc > 4 ? std::atoi(argv[4]) : 90;

    content::GameContent data = content::GameContent::Load(app::ShippedDataDirectory(argv[0]));
    if (!data.usable) return 1;
    engine::KeyValueStore store;
    // An in-memory store, so a run neither reads nor changes a player's saved progress.
    store.Open(":memory:");
    game::SetPlayerStore(&store);
    int status = 0;
    {
        // The inner block ends the world's life before the player store is unset and destroyed.
        engine::World world;
        content::RegisterScenes(world, data);
        // The boot scene comes first because the manager is looked up in it.
        world.LoadSceneNow(content::kBootScene);
        game::GameManager* manager = world.FindFirst<game::GameManager>();
        if (!manager) return 1;
        manager->WorldIndex = 0;
        manager->LevelIndex = 10;
        const engine::Template shown = content::TemplateLibrary::Shared().Get(name);
        if (scenario == "menu") {
            // Set before the scene loads, since the menu looks for a queued lesson when it opens.
            manager->activeMenuTutorial = shown;
            world.LoadSceneNow(game::SceneNames::Menu);
        } else {
            manager->takeOverScreenToShow = shown;
            world.LoadSceneNow(game::SceneNames::FullscreenTakeOver);
        }
        engine::LoopOptions loop;
        loop.frames = frames;
        loop.screenshotPath = file;
        engine::WindowOptions window;
        window.width = 540;
        window.height = 960;
        status = engine::GameLoop::RunInWindow(world, window, loop);
    }
    game::SetPlayerStore(nullptr);
    return status;
}
