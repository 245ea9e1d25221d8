#pragma once
// The level scene's play loop: it starts the launcher once the planet is built and brings the first
// ball, hands the special-ball bar's choice to the launcher, sends the core hit on to the planet's
// burst, counts the bubbles that reach the funnel as pearls, plays what a player hears and feels on a
// pop, a bounce and a lost ball, and notices when the level is over: the planet cleared (then the
// satellites go and the shield flies apart), or no ball left and none still on its way. Then it plays
// the level again, or tells whoever asked (a bot's run).
//
// The match controller takes over the level's rules (the hit streak and the core, continues, the next
// level, the won screen) when it comes; this loop keeps only what a level needs to be played.
#include "engine/core/Component.h"
#include "engine/core/EventChannel.h"
#include "engine/core/Ref.h"
#include "game/planet/Level.h"
#include "game/shooting/BallShooter.h"

namespace engine {
class FeedbackPlayer;
}  // namespace engine

namespace content {

class LevelPlayLoop : public engine::Component {
  public:
    enum class Outcome { Playing, Won, OutOfBalls };

    // After the build: the launcher wakes this long after the loop starts, its first ball this much later.
    static constexpr float kLauncherDelay = 0.2f;
    static constexpr float kFirstBallDelay = 0.5f;
    // How often the out-of-balls check runs, and how long a finished level stays before it restarts.
    static constexpr float kCheckInterval = 2.05f;
    static constexpr float kRestartDelay = 3.0f;
    // The planet's burst after a core hit: the zones fall this far apart.
    static constexpr float kCoreBurstZoneDelay = 0.05f;

    engine::Ref<game::Level> level;
    engine::Ref<game::BallShooter> launcher;
    engine::Ref<engine::Object> specialBallsBar;
    engine::Ref<engine::FeedbackPlayer> onHitFeedback;
    engine::Ref<engine::FeedbackPlayer> onWrongHitFeedback;
    engine::Ref<engine::FeedbackPlayer> onMissFeedback;
    engine::Ref<engine::FeedbackPlayer> onCollectFeedback;
    engine::Ref<engine::FeedbackPlayer> winFeedback;
    engine::Ref<engine::FeedbackPlayer> loseFeedback;
    // A finished level is loaded again after kRestartDelay; off when someone else decides (a bot run).
    bool restartWhenOver = true;
    // Plays the level with as many balls as it takes (its configuration's balls = 0).
    bool unlimitedBalls = false;
    // Play draws from this seed rather than the clock (reproducible runs).
    bool hasPlaySeed = false;
    int playSeed = 0;
    // Raised once when the level is over.
    engine::EventChannel<Outcome> onOver{"onOver"};

    Outcome outcome() const { return _outcome; }
    int pearls() const { return _pearls; }

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

  private:
    void StartLauncher();
    void SetUpSpecialBallsBar();
    void CollectBubble();
    void CheckOutOfBalls();
    bool BallStillInPlay() const;
    void Finish(Outcome outcome);

    Outcome _outcome = Outcome::Playing;
    int _pearls = 0;
    float _startTime = 0.0f;
    float _lastCheck = 0.0f;
};

}  // namespace content
