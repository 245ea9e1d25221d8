/*
 * Records how a run of the level ended and slips the run's settings in before the launcher wakes.
 * OnUpdate tries each frame until the level has its configuration, then applies the settings once.
 * The out-of-balls and level-complete events both end in Finish, which keeps the first outcome. A
 * screen shortcut only brings about the situation and leaves the outcome to those same events.
 */
#include "content/scenes/LevelRunReporter.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Timers.h"
#include "engine/core/World.h"
#include "game/match/MainScene.h"
#include "game/planet/Level.h"
#include "game/shooting/Ball.h"
#include "game/shooting/BallShooter.h"
#include "game/state/GameManager.h"
#include "game/state/Index.h"

namespace content {

void LevelRunReporter::OnCreate() {
    game::Index::instance().outOfBallsEvent->AddListener([this] { Finish(Outcome::OutOfBalls); }, this);
    if (game::GameManager* manager = game::GameManager::Instance(); manager && manager->onLevelComplete)
        manager->onLevelComplete->AddListener([this] { Finish(Outcome::Won); }, this);
}

int LevelRunReporter::pearls() const {
    const game::MainScene* m = match.Get();
    // Reads 0 while there is no controller or it has no score.
    return m && m->levelScore ? m->levelScore->Value : 0;
}

void LevelRunReporter::OnUpdate() {
    if (_applied) return;
    game::BallShooter* shooter = launcher.Get();
    // Before the launcher wakes and counts its balls.
    if (shooter && shooter->GetObject().ActiveSelf()) {
        // Marked as done although nothing was applied, so the warning is given once and not on
        // every frame.
        _applied = true;
        engine::Log::Warning("LevelRunReporter: the launcher woke before the run's settings were applied.");
        return;
    }
    game::Level* l = level.Get();
    // _applied stays false here, so the next frame tries again.
    if (!l || !l->LevelConfig) return;
    _applied = true;
    if (unlimitedBalls) l->LevelConfig->balls = 0;
    if (hasPlaySeed) {
        // The seed goes to the launcher and to the satellites' shots alike; a run repeats only if
        // both draw from it. A missing launcher does not keep the level from being seeded.
        if (shooter) shooter->playSeed = playSeed;
        l->RedrawSatelliteShots(playSeed);
    }
}

void LevelRunReporter::OnStart() {
    if (!screenShortcut.empty())
        engine::Timers::After(kShortcutDelay, [this] { TakeShortcut(); }, {.owner = this});
}

void LevelRunReporter::TakeShortcut() {
    if (screenShortcut == "continue") {
        engine::Log::Info("LevelRunReporter: the balls run out for the continue screen.");
        game::BallShooter* shooter = launcher.Get();
        if (!shooter) return;
        // As after the last shot: no ball left, none on the launcher.
        shooter->ballsLeft->Value = 0;
        if (game::Ball* ball = shooter->CurrentBall()) GetWorld().Destroy(&ball->GetObject());
    } else if (screenShortcut == "won") {
        engine::Log::Info("LevelRunReporter: the planet bursts for the won screen.");
        // The same call and delay as a real core hit in the level scene's wiring.
        if (game::GameManager* manager = game::GameManager::Instance())
            manager->DoCoreHitWin(game::GameManager::kCoreHitWinDelay);
    } else {
        engine::Log::Warning(engine::Log::Cat("LevelRunReporter: the screen shortcut '", screenShortcut,
                                              "' is neither 'continue' nor 'won'."));
    }
}

void LevelRunReporter::Finish(Outcome outcome) {
    if (_outcome != Outcome::Playing) return;
    _outcome = outcome;
    onOver.Raise(outcome);
}

}  // namespace content
