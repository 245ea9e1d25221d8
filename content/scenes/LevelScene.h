#pragma once
// The level scene "Main" as a player sees it: the planet's part (camera rig, light, sky, level, intro),
// the launcher at the bottom of the picture on the camera's rig, the UI camera with the special-ball
// bar, the funnel under the planet, the feedback of pops, bounces and lost balls, and the play loop
// that runs the level.
namespace engine {
class Camera;
class Object;
class World;
}  // namespace engine

namespace game {
class AutoplayBot;
class BallShooter;
}  // namespace game

#include "content/scenes/MainPlanetScene.h"

namespace content {

class LevelPlayLoop;

struct LevelScene {
    static constexpr const char* kName = "Main";
    // The launcher sits this far in front of the camera, this high above the picture's bottom edge.
    static constexpr float kLauncherDistance = 8.5f;
    static constexpr float kLauncherAboveBottom = 1.5f;

    // Every level scene built from now on is played by the bot (`--bot`: watch it, or take its
    // screenshots); its play is seeded, so a run repeats.
    static inline bool playedByBot = false;

    MainPlanetScene planet;
    game::BallShooter* launcher = nullptr;
    engine::Camera* uiCamera = nullptr;
    engine::Object* specialBallsBar = nullptr;
    engine::Object* funnel = nullptr;
    LevelPlayLoop* loop = nullptr;
    game::AutoplayBot* bot = nullptr;

    static LevelScene Build(engine::World& world);
};

}  // namespace content
