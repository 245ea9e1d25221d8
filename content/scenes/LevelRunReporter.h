#pragma once
// Watches one run of the level scene for whoever plays it without a person (the autoplay command, the
// scenario tests, the bot in a window): it notes how the level ended (won, or out of balls) and the
// pearls collected, and can make the level one without a ball limit or play it from a fixed seed.
// It changes no rule of the level.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/EventChannel.h"
#include "engine/core/Ref.h"

namespace game {
class BallShooter;
class Level;
class MainScene;
}  // namespace game

namespace content {

class LevelRunReporter : public engine::Component {
  public:
    enum class Outcome { Playing, Won, OutOfBalls };

    engine::Ref<game::MainScene> match;
    engine::Ref<game::Level> level;
    engine::Ref<game::BallShooter> launcher;
    // Plays the level with as many balls as it takes (its configuration's balls = 0). Set before the
    // launcher wakes.
    bool unlimitedBalls = false;
    // Play draws from this seed rather than the clock (reproducible runs).
    bool hasPlaySeed = false;
    int playSeed = 0;
    // A developer's way straight into a screen, for screenshots: "continue" (the balls run out, as
    // after the last shot) or "won" (the planet bursts), acted on kShortcutDelay after the start
    // through the same paths play takes. Empty: none.
    std::string screenShortcut;
    static constexpr float kShortcutDelay = 2.5f;
    // Raised once when the level is over.
    engine::EventChannel<Outcome> onOver{"onOver"};

    Outcome outcome() const { return _outcome; }
    // The pearls collected so far (the controller's level score).
    int pearls() const;

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

  private:
    void Finish(Outcome outcome);
    void TakeShortcut();
    Outcome _outcome = Outcome::Playing;
    bool _applied = false;
};

}  // namespace content
