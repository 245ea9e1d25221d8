#pragma once
// A player for tests and for autoplay runs. It plays the level through the real input path: it
// presses, drags and releases the pointer at pixel positions, as a finger would, and taps the colour
// switcher when no zone of the current ball's colour can be reached. It reads the game's state to
// choose: it aims at a bubble of a zone of the current ball's colour that faces the launcher, whose
// arc (followed step by step, with the planet's turn) strikes that zone before any other.
//
// It also keeps the run's tally from the game's channels: shots, zones popped and fallen, bounces,
// balls lost past the funnel, and the most bubbles in the air at once.
#include <deque>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/debug/ShotPlanner.h"

namespace engine {
class Camera;
}  // namespace engine

namespace game {

class Ball;
class BallShooter;
class ColorZone;
class Level;

class AutoplayBot : public engine::Component {
  public:
    struct Tally {
        int shots = 0;
        int zonesHit = 0;     // popped by a direct hit
        int zonesFallen = 0;  // fell for want of support
        int bounces = 0;
        int misses = 0;
        int maxBubblesInAir = 0;
    };
    // A planned shot: press here, drag, release there.
    struct Plan {
        engine::Vec2 press{0.0f};
        engine::Vec2 release{0.0f};
        const ColorZone* zone = nullptr;
        engine::Vec3 aimPoint{0.0f};
    };

    // Frames between the press and the release, and the pause after the previous ball is done.
    int dragFrames = 8;
    float settleSeconds = 0.25f;
    // With nothing to aim at, the bot waits this long for the planet to turn before it switches the
    // ball, and shoots its best guess after twice as long.
    float patienceSeconds = 1.0f;

    // Off: the bot only watches (the planet's turn and the tally) and plans when asked.
    bool plays = true;

    engine::Ref<BallShooter> launcher;
    engine::Ref<Level> level;

    const Tally& tally() const { return _tally; }
    // The launcher holds a ball that may be fired now, nothing else is on its way, the planet is still.
    bool ReadyToShoot() const;

    // How hard the planner looks: bubbles facing the launcher, then every bubble (a ball may pass
    // through a cleared planet to the far side), then any aim at a zone of the ball's colour at all.
    enum class Effort { Facing, AnyBubble, Guess };
    // The best shot for the current ball now; none when nothing worth a ball can be reached.
    std::optional<Plan> PlanShot(Effort effort = Effort::Facing) const;
    // What the planet looks like to a shot right now.
    ShotScene Snapshot() const;
    ShotFlight Flight() const;
    // Where to release, after a press at `press`, so that the launcher aims at the point on z = 0;
    // none when no place on the screen (above the cancel strip) gives that aim.
    std::optional<engine::Vec2> PointerFor(const engine::Vec3& aimTarget, const engine::Vec2& press) const;

    void OnCreate() override;
    void OnUpdate() override;

  private:
    enum class State { Waiting, Dragging };

    bool BallInFlight() const;
    void TrackSpin();
    void BeginDrag(const Plan& plan);
    void TapSwitcher();

    Tally _tally;
    State _state = State::Waiting;
    Plan _plan;
    int _dragFrame = 0;
    float _lastShotTime = -100.0f;
    float _waitingSince = -1.0f;
    int _switches = 0;
    // The planet's recent turns, for the spin estimate.
    std::deque<std::pair<float, engine::Quat>> _turns;
    engine::Vec3 _spinAxis{0.0f, 1.0f, 0.0f};
    float _spinRate = 0.0f;
};

}  // namespace game
