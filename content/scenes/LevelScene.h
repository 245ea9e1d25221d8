#pragma once
// The level scene "Main" as a player sees it: the planet's part (camera rig, light, sky, level, intro),
// the launcher at the bottom of the picture on the camera's rig, the UI camera with the special-ball
// bar and the HUD, the funnel under the planet, the level controller with its feedback, and the
// wiring between them: the first ball, the won level, the core-hit burst, the continue screen and
// its offers, the won screen's way on.
#include <string>

namespace engine {
class Camera;
class Object;
class World;
}  // namespace engine

namespace game {
class AutoplayBot;
class BallShooter;
class MainScene;
}  // namespace game

#include "content/scenes/MainPlanetScene.h"
#include "content/templates/HudScreens.h"

namespace content {

class LevelRunReporter;

struct LevelScene {
    static constexpr const char* kName = "Main";
    // The launcher sits this far in front of the camera, this high above the picture's bottom edge.
    static constexpr float kLauncherDistance = 8.5f;
    static constexpr float kLauncherAboveBottom = 1.5f;
    // A developer's way straight into a screen, for screenshots and tests (`--level-screen`):
    // "continue" or "won" (LevelRunReporter::screenShortcut); empty: none.
    static inline std::string screenShortcut;

    // Every level scene built from now on is played by the bot (`--bot`: watch it, or take its
    // screenshots); its play is seeded, so a run repeats.
    static inline bool playedByBot = false;

    MainPlanetScene planet;
    game::BallShooter* launcher = nullptr;
    engine::Camera* uiCamera = nullptr;
    engine::Object* specialBallsBar = nullptr;
    engine::Object* funnel = nullptr;
    game::MainScene* match = nullptr;
    HudScreens hud;
    LevelRunReporter* run = nullptr;
    game::AutoplayBot* bot = nullptr;

    static LevelScene Build(engine::World& world);
};

}  // namespace content
