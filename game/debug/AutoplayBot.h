#pragma once
// A player for tests and for autoplay runs. It plays the level through the real input path: it
// presses, drags and releases the pointer at pixel positions, as a finger would, and taps the colour
// switcher when the other ball has the better shot. It reads the game's state to choose: it aims at a
// bubble of a zone of the current ball's colour that faces the launcher, whose arc (followed step by
// step, with the planet's and the shield's turn until the ball gets there) strikes that zone before
// anything else. Once the core is revealed it shoots the core when a way to it is open, and otherwise
// pops the zones that stand in that way.
//
// With nothing to shoot now it looks ahead: it waits when a window of the shield will come over a
// zone of its colour soon, switches the ball when the other colour's chance comes first, and only when
// neither comes as far as it looks does it break the rock over a zone, or (after a while) the glass
// pane that stands before the most zones. A zone whose last ball bounced off another is left alone for
// a few shots, and no ball is aimed while the zones a pop let go are still about to fall.
//
// It also keeps the run's tally from the game's channels: shots, zones popped and fallen, bounces,
// balls lost past the funnel (or turned back by metal), panes broken, core hits, and the most bubbles
// in the air at once.
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "game/debug/ShotPlanner.h"
#include "game/debug/SpecialShotPolicy.h"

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
        int glassBroken = 0;
        int coreHits = 0;
        int maxBubblesInAir = 0;
    };
    // A planned shot: press here, drag, release there.
    struct Plan {
        engine::Vec2 press{0.0f};
        engine::Vec2 release{0.0f};
        const ColorZone* zone = nullptr;  // none for a shot at the core or at glass
        engine::Vec3 aimPoint{0.0f};
        bool core = false;   // aimed at the revealed core
        bool glass = false;  // a deliberate break of a glass pane
    };

    // Frames between the press and the release, and the pause after the previous ball is done.
    int dragFrames = 8;
    float settleSeconds = 0.25f;
    // How far ahead the bot looks for a shot that the turns of the planet and the shield will open,
    // and in what steps.
    float lookAheadSeconds = 30.0f;
    float lookAheadStep = 0.25f;
    // With no shot for either ball as far as it looks, the bot tries a ball through the cleared planet
    // and a rock break at once, breaks glass once it has waited this long (twice as long on a planet
    // with few zones left), and shoots its best guess after the longer.
    float glassPatienceSeconds = 6.0f;
    float guessPatienceSeconds = 20.0f;

    // Off: the bot only watches (the planet's turn and the tally) and plans when asked.
    bool plays = true;
    // Off: a revealed core is only something in the way, never a target (clearing a planet zone by
    // zone).
    bool aimsAtCore = true;
    // On: the bot takes special balls from the bar while it has stock.
    bool useSpecials = false;

    engine::Ref<BallShooter> launcher;
    engine::Ref<Level> level;

    const Tally& tally() const { return _tally; }
    const SpecialShotPolicy& specials() const { return _special; }
    // The launcher holds a ball that may be fired now, nothing else is on its way, the planet is still.
    bool ReadyToShoot() const;

    // How hard the planner looks: bubbles facing the launcher, then every bubble (a ball may pass
    // through a cleared planet to the far side), then any aim at a zone of the ball's colour at all.
    // BreakRock: a ball of any colour at the rock over a zone, which must break before it can pop.
    enum class Effort { Facing, AnyBubble, Guess, BreakRock };
    // The best shot for the current ball when a drag that starts now (after `wait` seconds) lets it
    // go; none when nothing worth a ball can be reached. With the core revealed and a way to it open,
    // the shot at the core.
    std::optional<Plan> PlanShot(Effort effort = Effort::Facing, float wait = 0.0f) const;
    // The same for a ball of that colour (the one the switcher would bring).
    std::optional<Plan> PlanShotFor(const engine::Color& color, bool special, Effort effort,
                                    float wait = 0.0f) const;
    // The shot that breaks the glass pane standing before the most live zones; none when no glass
    // is in the way of any.
    std::optional<Plan> PlanGlassBreak() const;
    // What the planet looks like to a shot right now: the live zones, the shield's plates where they
    // stand (or will stand, while they fly in), and the core when it is revealed.
    ShotScene Snapshot() const;
    ShotFlight Flight() const;
    // From the start of a drag to the ball leaving the launcher.
    float LaunchLead() const;
    // Where to release, after a press at `press`, so that the launcher aims at the point on z = 0;
    // none when no place on the screen (above the cancel strip) gives that aim.
    std::optional<engine::Vec2> PointerFor(const engine::Vec3& aimTarget, const engine::Vec2& press) const;

    void OnCreate() override;
    void OnUpdate() override;

  private:
    enum class State { Waiting, Dragging };
    // A turn measured from a transform's recent rotations.
    struct Spin {
        std::deque<std::pair<float, engine::Quat>> turns;
        engine::Vec3 axis{0.0f, 1.0f, 0.0f};
        float rate = 0.0f;  // radians per second
        void Track(float now, const engine::Quat& rotation);
    };

    bool BallInFlight() const;
    bool Distrusted(const ColorZone* zone) const;
    void TrackSpin();
    void BeginDrag(const Plan& plan);
    bool CanSwitch() const;
    void TapSwitcher();
    // With no shot now: wait, switch the ball, or take a harder shot.
    void Decide(float now);
    // The first wait (in steps up to `limit`) after which a ball of that colour has a shot; none
    // within the limit.
    std::optional<float> FirstChance(const engine::Color& color, bool special, float from, float limit) const;
    std::optional<Plan> PlanIn(const ShotScene& scene, const ShotFlight& flight, const engine::Color& color,
                               bool special, Effort effort) const;
    std::optional<Plan> PlanCore(const ShotScene& scene, const ShotFlight& flight, const engine::Color& color,
                                 std::vector<const ColorZone*>& blocking) const;

    Tally _tally;
    SpecialShotPolicy _special;
    float _specialWaitUntil = -1.0f;
    State _state = State::Waiting;
    Plan _plan;
    int _dragFrame = 0;
    float _lastShotTime = -100.0f;
    float _waitingSince = -1.0f;
    float _nextDecision = -1.0f;  // when the bot next looks ahead while it waits
    int _switches = 0;
    // Zones whose last planned ball bounced off another, with the shots until they are tried again.
    std::vector<std::pair<const ColorZone*, int>> _distrusted;
    Spin _planetSpin;
    Spin _shieldSpin;
};

}  // namespace game
