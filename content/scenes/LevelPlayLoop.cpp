/*
 * Runs a level through event listeners, timers and a slow poll that all lead into Finish, the one
 * place where _outcome leaves Playing. OnCreate subscribes to the shared game events; OnStart puts
 * the launcher to sleep and schedules StartLauncher, which wakes it and in turn schedules the
 * first ball. From then on OnUpdate polls for a level that has run dry, while a win arrives
 * through the game manager's event. Whichever reaches Finish first decides the outcome, and later
 * calls return at once.
 */
#include "content/scenes/LevelPlayLoop.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Timers.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "game/planet/ColorZone.h"
#include "game/planet/Level.h"
#include "game/shooting/Ball.h"
#include "game/shooting/BallShooter.h"
#include "game/shooting/Funnel.h"
#include "game/shooting/Satellite.h"
#include "game/shooting/Shield.h"
#include "game/state/GameManager.h"
#include "game/state/Index.h"

namespace content {

namespace {

// A reference that resolves to nothing is skipped, so a feedback field may stay empty.
void Play(const engine::Ref<engine::FeedbackPlayer>& feedback) {
    if (engine::FeedbackPlayer* f = feedback.Get()) f->Play();
}

}  // namespace

void LevelPlayLoop::OnCreate() {
    _startTime = engine::Time::Now();
    // Both clocks start together, so the first out-of-balls check comes after 2.05 s, already past
    // the 1.5 s of grace in CheckOutOfBalls. The grace starts to matter if kCheckInterval is made
    // shorter than that.
    _lastCheck = _startTime;
    game::Index& index = game::Index::instance();
    // Every listener belongs to the loop: it is dropped when the scene goes.
    index.onColorZoneHit->AddListener([this](engine::Object*) { Play(onHitFeedback); }, this);
    index.onColorZoneMiss->AddListener([this](engine::Object*) { Play(onWrongHitFeedback); }, this);
    index.onMissEvent->AddListener([this] { Play(onMissFeedback); }, this);
    index.selectSpecialBallEvent->AddListener(
        [this](engine::Template ball) {
            if (game::BallShooter* shooter = launcher.Get()) shooter->ReplaceBall(ball);
        },
        this);
    index.undoSpecialBallEvent->AddListener(
        [this] {
            if (game::BallShooter* shooter = launcher.Get()) shooter->UndoReplaceBall();
        },
        this);
    // What is left of the planet bursts once the core is hit.
    index.coreHitEvent->AddListener(
        [] {
            // The hit does not finish the level by itself: Finish(Won) runs only when
            // onLevelComplete is raised.
            if (game::GameManager* manager = game::GameManager::Instance())
                manager->DoCoreHitWin(kCoreBurstZoneDelay);
        },
        this);
    if (game::GameManager* manager = game::GameManager::Instance(); manager && manager->onLevelComplete)
        manager->onLevelComplete->AddListener([this] { Finish(Outcome::Won); }, this);
}

void LevelPlayLoop::OnStart() {
    if (game::Level* l = level.Get())
        l->onBubbleCollected.AddListener([this](engine::Color) { CollectBubble(); }, this);
    // Asleep until StartLauncher; CheckOutOfBalls also takes an inactive launcher as a level not
    // yet being played.
    if (game::BallShooter* shooter = launcher.Get()) shooter->GetObject().SetActive(false);
    SetUpSpecialBallsBar();
    engine::Timers::After(kLauncherDelay, [this] { StartLauncher(); }, {.owner = this});
}

void LevelPlayLoop::SetUpSpecialBallsBar() {
    engine::Object* bar = specialBallsBar.Get();
    if (!bar) return;
    const game::GameManager* manager = game::GameManager::Instance();
    const game::Level* l = level.Get();
    // With no level or no configuration the bar depends on the manager alone.
    const game::LevelConfig* config = l ? l->LevelConfig.get() : nullptr;
    const bool forced = config && config->forceBallTemplate;
    // A level that hands out its own ball, hides the bar, or a player with no special ball yet: no bar.
    if (!manager || !manager->IsAnySpecialBallsUnlocked() || forced ||
        (config && config->noSpecialBallsBar)) {
        GetWorld().Destroy(bar);
        return;
    }
    bar->SetActive(true);
}

void LevelPlayLoop::StartLauncher() {
    game::BallShooter* shooter = launcher.Get();
    if (!shooter) {
        engine::Log::Warning("LevelPlayLoop: the scene has no launcher; the level cannot be played.");
        return;
    }
    // The ball count and the seed must be in place before SetActive wakes the launcher below.
    if (game::Level* l = level.Get(); l && l->LevelConfig && unlimitedBalls) l->LevelConfig->balls = 0;
    if (hasPlaySeed) shooter->playSeed = playSeed;
    shooter->GetObject().SetActive(true);
    engine::Timers::After(kFirstBallDelay,
                          [this] {
                              // Half a second has passed since this was scheduled, so the launcher
                              // is looked up again and no ball is brought to a level that is
                              // already over.
                              if (game::BallShooter* s = launcher.Get(); s && _outcome == Outcome::Playing)
                                  s->AddBall();
                          },
                          {.owner = this});
}

void LevelPlayLoop::CollectBubble() {
    ++_pearls;
    Play(onCollectFeedback);
    // The pearl is counted even when the scene has no funnel to show it.
    if (game::Funnel* funnel = GetWorld().FindFirst<game::Funnel>()) funnel->CollectBubble();
}

void LevelPlayLoop::OnUpdate() {
    if (_outcome != Outcome::Playing) return;
    if (engine::Time::Now() - _lastCheck > kCheckInterval) {
        _lastCheck = engine::Time::Now();
        CheckOutOfBalls();
    }
}

// One ball with isActiveAndReadyToHit set is enough to hold back the verdict.
bool LevelPlayLoop::BallStillInPlay() const {
    for (const game::Ball* ball : GetWorld().FindAll<game::Ball>())
        if (ball->isActiveAndReadyToHit) return true;
    return false;
}

// Every condition has to hold within the same check, otherwise the next poll decides. If the last
// ball is still flying at a check 10.3 s into the level, the loss is noticed at about 12.4 s at
// the earliest. The search through the world's balls comes last, after the cheap tests.
void LevelPlayLoop::CheckOutOfBalls() {
    const game::BallShooter* shooter = launcher.Get();
    if (!shooter || !shooter->isPlaying || !shooter->GetObject().ActiveSelf()) return;
    if (shooter->ballsLeft->Value > 0) return;
    // Within the first moments nothing is decided; a ball on its way may still clear the planet.
    if (engine::Time::Now() - _startTime < 1.5f) return;
    // A completed level is left to the win event, so the shot that clears the planet with the last
    // ball is not counted as a loss.
    if (const game::Level* l = level.Get(); !l || l->IsCompleted()) return;
    if (BallStillInPlay()) return;
    Finish(Outcome::OutOfBalls);
}

void LevelPlayLoop::Finish(Outcome outcome) {
    if (_outcome != Outcome::Playing) return;
    // Set before anything is stopped or raised, so an event that leads back here finds the level
    // already over.
    _outcome = outcome;
    if (game::BallShooter* shooter = launcher.Get()) shooter->StopPlaying();
    if (outcome == Outcome::Won) {
        // The sky clears: satellites go, the shield flies apart and lets the last bubbles pour out.
        for (game::Satellite* satellite : GetWorld().FindAll<game::Satellite>(true))
            GetWorld().Destroy(&satellite->GetObject());
        if (game::Shield* shield = GetWorld().FindFirst<game::Shield>()) shield->PlayOutro();
    }
    Play(outcome == Outcome::Won ? winFeedback : loseFeedback);
    engine::Log::Info(outcome == Outcome::Won ? "LevelPlayLoop: the planet is cleared."
                                              : "LevelPlayLoop: no ball left.");
    onOver.Raise(outcome);
    // Read after onOver is raised, so a listener can still switch the restart off.
    if (restartWhenOver)
        engine::Timers::After(kRestartDelay, [this] { GetWorld().LoadScene(GetWorld().ActiveSceneName()); },
                              {.owner = this});
}

}  // namespace content
