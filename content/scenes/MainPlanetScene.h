#pragma once
// The planet's part of the level scene "Main": the level camera on its rig, the light, the world's sky,
// the Level with its falling-bubble container, and the "Intro" timeline that starts the planet's
// fly-in. The other parts of the scene (launcher, funnel, controller, HUD) are built beside it.
//
// Also the headless build the command line reports from: the same Level, built for a given world and
// level index without a window.
#include <string>

#include "engine/math/Color.h"
#include "game/planet/LevelBuildReport.h"

namespace engine {
class Camera;
class Object;
class World;
}  // namespace engine

namespace game {
class GameManager;
class Level;
}  // namespace game

namespace content {

struct GameContent;
class PlanetIntro;

struct MainPlanetScene {
    engine::Object* rig = nullptr;     // "Player": moves back to fit the planet
    engine::Camera* camera = nullptr;  // tagged "MainCamera"
    engine::Object* light = nullptr;
    game::Level* level = nullptr;
    engine::Object* fallingBubbles = nullptr;  // the level's bubbleContainer
    PlanetIntro* intro = nullptr;              // on the object named "Intro"

    // A sky of three colours, top to bottom.
    struct Sky {
        engine::Color top, middle, bottom;
    };
    // The sky a world's backgroundMaterialSkybox names; a soft blue one for a name we do not know.
    static Sky SkyNamed(const std::string& name);

    // Builds the planet's part of the scene into the world (the game state must exist already).
    static MainPlanetScene Build(engine::World& world);

    // Builds the level of (worldIndex, levelIndex) the way the scene does, reads its report and takes
    // it down again. The game-state object must exist; its LevelIndex and WorldIndex are set to the
    // level's and left so. Planet templates are registered first if they are not yet.
    static game::LevelBuildReport BuildHeadless(engine::World& world, game::GameManager& manager,
                                                int worldIndex, int levelIndex);
};

}  // namespace content
