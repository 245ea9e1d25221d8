#pragma once
// Plans a shot the way a careful player would: which zone a ball flying in a given direction strikes
// first, and which aim sends the ball's arc through a chosen bubble of a turning planet.
//
// It works on a snapshot of the planet (every live zone's bubbles where they are now, and how fast the
// planet turns) and on the launcher's flight rules (start, speed, gravity, the ball's size), and
// follows the ball physics step by physics step, testing the shield's plates, the layers' triggers, the
// zones' contact radii and the revealed core as the game does when the ball arrives. Nothing here
// touches the scene.
#include <optional>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace game {

class ColorZone;

struct ShotScene {
    struct Zone {
        const ColorZone* zone = nullptr;
        engine::Color color;
        std::vector<engine::Vec3> bubbles;  // world positions at the snapshot
        engine::Vec3 centre{0.0f};          // of the bubbles' box
        float reach = 0.0f;                 // from the centre to the farthest bubble
        // Per bubble, in the zone's order: under a rock. A ball whose first touch is such a bubble
        // breaks rock and is lost; the zone stays. Empty: no rock on the zone.
        std::vector<bool> rocky;
    };
    struct Layer {
        float triggerRadius = 0.0f;  // the layer's trigger sphere around the planet's centre
        std::vector<Zone> zones;     // the live zones, in the layer's order
    };
    // A solid piece in the way (a shield part): a box, turning with its shield.
    struct Obstacle {
        engine::Vec3 centre{0.0f};
        engine::Quat rotation = engine::math::Identity();
        engine::Vec3 halfSize{0.5f};
        bool breakable = false;  // glass: it breaks, and the ball is out of play
    };
    // The revealed core: a ball that enters its trigger sphere wins the level. It sits at the planet's
    // centre and does not turn with the planet.
    struct Target {
        engine::Vec3 centre{0.0f};
        float radius = 0.0f;
    };
    engine::Vec3 centre{0.0f};
    std::vector<Layer> layers;  // outermost first
    std::vector<Obstacle> obstacles;
    engine::Vec3 obstacleCentre{0.0f};  // what the obstacles turn about
    engine::Vec3 obstacleSpinAxis{0.0f, 1.0f, 0.0f};
    float obstacleSpinRate = 0.0f;
    std::optional<Target> core;  // none while the core is hidden (or already hit)
    // The planet's turn: radians per second about an axis through its centre.
    engine::Vec3 spinAxis{0.0f, 1.0f, 0.0f};
    float spinRate = 0.0f;

    // Where a point that turns with the planet is after t seconds.
    engine::Vec3 Turned(const engine::Vec3& p, float t) const;
    // The scene as it will be after the seconds: the zones and the shield turned on, nothing popped.
    ShotScene After(float seconds) const;
    // Fills a zone's centre and reach from its bubbles.
    static void Measure(Zone& zone);
};

struct ShotFlight {
    engine::Vec3 start{0.0f};
    // The velocity the shot gives for an aim direction: direction x speed + lift.
    float speed = 30.0f;
    engine::Vec3 lift{0.0f, 5.0f, 0.0f};
    engine::Vec3 gravity{0.0f, -9.81f, 0.0f};
    float drag = 0.0f;
    float ballRadius = 0.3f;
    float step = 0.02f;
    float maxSeconds = 4.0f;
    float floor = -10.0f;  // the flight is over below this height

    engine::Vec3 Velocity(const engine::Vec3& direction) const { return direction * speed + lift; }
};

class ShotPlanner {
  public:
    // The contact radii of a ball of the zone's colour and of any other.
    static constexpr float kSameColorReach = 0.7f;
    static constexpr float kOtherColorReach = 0.6f;

    struct Strike {
        const ColorZone* zone = nullptr;  // none when an obstacle or the core was struck
        const ShotScene::Obstacle* obstacle = nullptr;
        int layer = 0;      // index into ShotScene::layers
        bool rock = false;  // the zone's struck bubble is under a rock: no pop, the ball is lost
        bool core = false;  // the ball reached the revealed core
        engine::Vec3 at{0.0f};
        float seconds = 0.0f;
    };
    // What a ball of that colour shot in the direction strikes first (a zone, an obstacle in the way or
    // the core); none when it meets nothing.
    // margin: how much wider every other colour's contact is taken, and how much narrower the ball's
    // own colour's, so that a strike that holds with it does not hang on a graze.
    static std::optional<Strike> FirstStrike(const ShotScene& scene, const ShotFlight& flight,
                                             const engine::Vec3& direction, const engine::Color& ballColor,
                                             float margin = 0.0f);

    // The aim point on the plane z = 0 whose arc passes through the point (which turns with the
    // planet), and when the ball gets there; none when no arc of this flight reaches it.
    struct Aim {
        engine::Vec3 target{0.0f};
        float seconds = 0.0f;
        float miss = 0.0f;  // how far the arc passes from the point
    };
    static std::optional<Aim> AimThrough(const ShotScene& scene, const ShotFlight& flight,
                                         const engine::Vec3& point);

    // Whether a ball flying straight from the launcher to the point (at the flight's speed) passes
    // every obstacle, turning as they do; a quick test of which bubbles a window shows.
    static bool ClearLine(const ShotScene& scene, const ShotFlight& flight, const engine::Vec3& point);

    // The arc's positions after each physics step for a direction (until it leaves or times out).
    static std::vector<engine::Vec3> Arc(const ShotFlight& flight, const engine::Vec3& direction);
};

}  // namespace game
