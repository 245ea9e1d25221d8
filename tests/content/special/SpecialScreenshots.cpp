// Takes the special balls' screenshots: a level of the game in play, with a bomb going off on the
// planet's face, a colour bomb's lines reaching out, or three missiles diving.
//
//   special_screenshots blast|lines|missiles FILE [--world W --level L]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/DataPaths.h"
#include "content/GameContent.h"
#include "content/scenes/LevelScene.h"
#include "content/templates/SpecialTemplates.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/platform/GameLoop.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/store/KeyValueStore.h"
#include "game/planet/ColorZone.h"
#include "game/planet/Level.h"
#include "game/planet/PropellerMissiles.h"
#include "game/planet/SphereLayer.h"
#include "game/shooting/ColorBomb.h"
#include "game/state/GameManager.h"
#include "game/state/PlayerStore.h"

namespace {

// The intro is over and the planet sits still this many frames in.
constexpr int kSettled = 150;

// The zone nearest the camera among those not exploded.
game::ColorZone* FrontZone(engine::World& world) {
    // Without a main camera the loop skips every zone, and the caller gets null.
    engine::Camera* camera = engine::Camera::Main();
    game::ColorZone* best = nullptr;
    float bestDistance = 0.0f;
    for (game::ColorZone* zone : world.FindAll<game::ColorZone>()) {
        // A zone with no bubbles is passed over because the distance is measured to its centre
        // bubble.
        if (zone->Exploded || zone->Bubbles().empty() || !camera) continue;
        const float d = glm::length(zone->GetCenterBubble()->Position() - camera->GetTransform().Position());
        // The first candidate is taken whatever its distance. bestDistance starts at 0, and no
        // length is below that, so the comparison alone would never choose a zone.
        if (!best || d < bestDistance) {
            best = zone;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace

// Returns 2 for a wrong command line, 1 when the data cannot be used or no GameManager is found,
// and otherwise the status of the window run.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: special_screenshots blast|lines|missiles FILE [--world W --level L]\n");
        return 2;
    }
    const std::string scenario = argv[1];
    const std::string file = argv[2];
    int worldIndex = 1, levelIndex = 8;
    // Reads options in pairs from the third argument on. A last option without a value is ignored,
    // an unknown pair is skipped, and atoi turns a value that is no number into 0.
    for (int i = 3; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--world") worldIndex = std::atoi(argv[i + 1]);
        if (std::string(argv[i]) == "--level") levelIndex = std::atoi(argv[i + 1]);
    }
    // The shot comes a fixed number of frames after the action at kSettled: frame 155 for the
    // blast, 174 for the lines, 225 for the missiles.
    int shotFrame = 0;
    if (scenario == "blast")
        shotFrame = kSettled + 5;
    else if (scenario == "lines")
        shotFrame = kSettled + 24;
    else if (scenario == "missiles")
        shotFrame = kSettled + 75;
    else {
        // Refused here, before any content is loaded or a window opened.
        std::fprintf(stderr, "special_screenshots: unknown scenario '%s'\n", scenario.c_str());
        return 2;
    }

    content::GameContent data = content::GameContent::Load(app::ShippedDataDirectory(argv[0]));
    if (!data.usable) return 1;
    engine::KeyValueStore store;
    store.Open(":memory:");
    game::SetPlayerStore(&store);
    int status = 0;
    {
        // The inner block ends the world while the player store is still set and open.
        engine::World world;
        content::RegisterScenes(world, data);
        world.LoadSceneNow(content::kBootScene);
        game::GameManager* manager = world.FindFirst<game::GameManager>();
        if (!manager) return 1;
        // Set between the two scene loads: the manager is found once the boot scene is loaded, and
        // the level scene must find the choice already made.
        manager->WorldIndex = worldIndex;
        manager->LevelIndex = levelIndex;
        world.LoadSceneNow(content::LevelScene::kName);
        content::TemplateLibrary& library = content::TemplateLibrary::Shared();

        engine::LoopOptions loop;
        loop.frames = shotFrame;
        loop.screenshotPath = file;
        // Captures the block's locals by reference, so it must not be called after the block ends.
        // It acts on frame 150 alone.
        loop.afterFrame = [&](int frame) {
            if (frame != kSettled) return;
            game::ColorZone* zone = FrontZone(world);
            game::Level* level = world.FindFirst<game::Level>();
            engine::Camera* camera = engine::Camera::Main();
            // With one of these missing nothing is set off, but the run goes on to its last frame.
            if (!zone || !level || !camera) return;
            // The planet's point nearest the camera, or the front zone's middle for the lines.
            const engine::Vec3 centre = level->GetTransform().Position();
            // Steps from the centre towards the camera by one radius. With the centre at the
            // origin, the camera at (0, 0, -10) and a radius of 3, the point is (0, 0, -3).
            const engine::Vec3 front =
                centre + glm::normalize(camera->GetTransform().Position() - centre) * level->Radius();
            const engine::Vec3 at = scenario == "blast" ? front : zone->GetCenterBubble()->Position();
            if (scenario == "blast") {
                world.Instantiate(library.Get(content::SpecialTemplates::kBombExplosion), at);
            } else if (scenario == "lines") {
                // Uses a bomb the level already has, and builds the colour bomb level's template
                // only when there is none.
                game::ColorBomb* bomb = world.FindFirst<game::ColorBomb>();
                if (!bomb) {
                    engine::Object* holder =
                        world.Instantiate(library.Get(content::SpecialTemplates::kColorBombLevel));
                    bomb = holder ? holder->GetComponentInChildren<game::ColorBomb>() : nullptr;
                }
                if (bomb) bomb->Activate(zone->color, false);
            } else {
                // As a propeller ball that struck the zone launches them.
                if (game::SphereLayer* layer = zone->sphereLayer)
                    layer->Spawn3PropellerMissiles(at + engine::Vec3(0.0f, 0.0f, -0.5f), zone->color);
            }
        };
        engine::WindowOptions window;
        window.width = 540;
        window.height = 960;
        status = engine::GameLoop::RunInWindow(world, window, loop);
    }
    // Cleared before the local store goes out of scope, so the global pointer does not outlive it.
    game::SetPlayerStore(nullptr);
    return status;
}
