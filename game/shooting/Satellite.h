#pragma once
// A satellite: it flies in from far behind the planet and orbits it on a tilted circle outside the
// outermost layer, bobbing gently. Whatever physical body touches it is consumed (a shot ball or a
// falling bubble alike); the satellite stops and its hit reaction, authored per template, gives the
// reward. When it is activated it may look for a free place on its ring so that satellites do not
// bunch up; with no room on either ring it removes itself.
//
// A place on the orbit is told as a side position n = (pi - |theta|) / (pi / 2) * sign(theta): 0 is
// the front of the planet (toward the camera), +1 and -1 the two sides, +-2 the back.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventChannel.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/kettlewick/Radian.h"
#include "game/shooting/SatelliteType.h"

namespace engine {
class TrailRenderer;
}  // namespace engine

namespace game {

class Level;

class Satellite : public engine::Component {
  public:
    // Where a searching satellite would rather be: one side of the planet.
    static constexpr float kIdealSidePosition = -1.0f;
    // Room kept free on either side of every occupied side position.
    static constexpr float kSideClearance = 0.2f;
    // A search is given up when the scene holds more satellites than this. (Five satellites can never
    // fill a ring, so in play a search always finds room; tests raise the limit to fill both rings.)
    static constexpr int kMaxSatellitesForSearch = 5;
    static inline int maxSatellitesForSearch = kMaxSatellitesForSearch;
    // The orbit speed ramps from introSpeed up to Speed over this many seconds.
    static constexpr float kSpeedRampSeconds = 0.8f;
    // Extra orbit radius when the planet has a shield around it.
    static constexpr float kShieldMargin = 0.75f;

    // ---- fields, in declaration order ----
    SatelliteType satelliteType = SatelliteType::Coin;
    // Invoked on every hit: carries the reward and the hit animation.
    engine::CallbackList OnHit;
    // Invoked when the satellite first becomes active. (The hook OnStart() is the component's own.)
    engine::CallbackList OnStartCallbacks;
    float sineAmplitude = 0.0f;  // height of the bobbing, world units
    float sineFrequency = 0.0f;  // radians per second of game time
    int AngleFromMiddle = 0;     // tilt of the orbit, degrees
    bool searchIdealPositionAtStart = false;
    float StartSidePosition = 0.0f;
    int SatelliteLayer = 1;           // 1 the inner ring, 2 the outer one
    int Direction = 1;                // +1 or -1
    float Speed = 1.0f;               // radians per second
    float adjustToLayerSpeed = 0.0f;  // world units per second at which the orbit shrinks to its ring
    float distance = 0.0f;            // current orbit radius
    Kettlewick::Radian phi;
    Kettlewick::Radian theta;
    engine::Ref<Level> level;
    engine::Ref<engine::TrailRenderer> trailRenderer;
    float startTrailSpeed = 0.0f;
    float currSpeed = 0.0f;
    float introSpeed = 0.5f;
    float startTime = 0.0f;

    // ---- placing ----
    // Looks for a free side position on the ring (1 or 2) among the satellites there.
    void SearchIdealPostion(int ring);
    // occupied: the side positions taken on a ring, ascending. Finds a gap that keeps kSideClearance
    // from every one of them, preferring the place nearest kIdealSidePosition.
    static bool HasFreeStartSide(const std::vector<float>& occupied, float& chosen);
    // Whichever of a and b is nearer to kIdealSidePosition; b on a tie.
    static float ClosestValueToIdeal(float a, float b);
    float GetSidePositionNormalized() const;
    void SetSidePosition(float n);
    // Puts the satellite far behind the planet, from where it flies in.
    void SetStartPosition();
    int AddedInternalLayerDistance() const { return SatelliteLayer - 1; }
    static float DegreesToRadians(float degrees);

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

  private:
    struct Planet {
        engine::Vec3 position{0.0f};
        float radius = 0.0f;  // with the shield's margin
    };
    Planet CurrentPlanet();
    void UpdateOrbit(float deltaTime);
    bool _warnedNoLevel = false;
};

}  // namespace game
