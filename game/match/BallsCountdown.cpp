/*
 * Runs the counter in one of two modes chosen in OnStart: a bonus level gets the Payout routine
 * after a delay, while other levels, or a missing config, get the Countdown routine or the
 * no-count feedback. Both routines share _routine and clear it at their end, so IsCounting is true
 * during a payout too. The payout credits the coins before the first one flies, so the animation
 * itself adds nothing to the player's total.
 */
#include "game/match/BallsCountdown.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/feedback/FlashFeedback.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/menu/CoinEmitter.h"
#include "game/planet/Level.h"
#include "game/shooting/BonusLevelCoin.h"
#include "game/state/GameManager.h"

namespace game {

namespace {

void Play(const engine::Ref<engine::FeedbackPlayer>& feedback) {
    if (engine::FeedbackPlayer* f = feedback.Get()) f->Play();
}

void Write(const engine::Ref<engine::TextRenderer>& text, int value) {
    if (engine::TextRenderer* t = text.Get()) t->SetText(std::to_string(value));
}

void Show(const engine::Ref<engine::Object>& object, bool shown) {
    if (engine::Object* o = object.Get()) o->SetActive(shown);
}

}  // namespace

float BallsCountdown::IntervalFor(int count) {
    // The two limits meet at 20 balls: 12 balls would give 0.42 s and are held to 0.25 s, three
    // seconds in all, while 40 balls give 0.125 s and fill the five seconds. Testing for a
    // positive count also avoids dividing by zero.
    return count > 0 ? std::min(kWholeCountSeconds / static_cast<float>(count), kMaxInterval) : kMaxInterval;
}

void BallsCountdown::OnStart() {
    const Level* level = GetWorld().FindFirst<Level>(true);
    const LevelConfig* config = level ? level->LevelConfig.get() : nullptr;
    if (config && config->levelType == LevelConfig::LevelType::Bonus) {
        if (engine::TextRenderer* t = bonusCoinsCountText.Get())
            t->SetText(std::to_string(BonusLevelCoin::TotalBonusCoinsCollected));
        engine::Tweens::DelayedCall(
            kPayoutDelay, [this] { _routine = StartRoutine(Payout()); }, false, this);
        Show(bonusCoinsCounterContainer, true);
        Show(ballsCounterContainer, false);
        return;
    }
    Show(ballsCounterContainer, true);
    Show(bonusCoinsCounterContainer, false);
    int v = ballsLeft ? ballsLeft->Value : 0;
    // A value of 1000 is still counted; 1001 becomes 0 and takes the same path as no balls left,
    // as does a missing ballsLeft.
    if (v > kUnlimitedAbove) v = 0;
    startCount = v;
    _count = v;
    Write(countText, v);
    if (v != 0) {
        _cp = config ? config->colorPalette : nullptr;
        if (autoStart) StartCountDown();
    } else {
        Play(NoCountFeedback);
    }
}

void BallsCountdown::StartCountDown() {
    // The pace comes from startCount but the count goes on from _count; OnStart sets both, so it
    // has to run before a manual start when autoStart is off.
    _routine = StartRoutine(Countdown(IntervalFor(startCount)));
}

engine::Routine BallsCountdown::Countdown(float interval) {
    // The steps keep to one schedule from the start, so frames do not add up to a longer count.
    float next = engine::Time::Now();
    for (;;) {
        Write(countText, _count);
        if (_count <= 0) {
            if (_count == 0) Play(CountCompleteFeedback);
            break;
        }
        engine::Color color = engine::Color::White();
        bool recoloured = false;
        if (_cp && !_cp->colors.empty()) {
            color = _cp->colors[static_cast<std::size_t>(
                engine::Random::Int(0, static_cast<int>(_cp->colors.size())))];
            recoloured = true;
            if (engine::MeshRenderer* renderer = ball.Get()) renderer->OwnMaterial()->SetColor(color);
        }
        if (engine::FeedbackPlayer* count = CountFeedback.Get()) {
            // The flash takes the ball's new colour before Play so that both match; without a
            // palette its colours stay unchanged.
            if (auto* flicker = count->FindStep<engine::FlashFeedback>();
                flicker && !flicker->colors.empty() && recoloured)
                flicker->colors.front() = color;
            count->Play();
        }
        next += interval;
        // A late frame shortens the next wait; once the schedule is already past, the wait is
        // zero, not negative.
        co_await engine::WaitSeconds(std::max(0.0f, next - engine::Time::Now()));
        --_count;
    }
    _routine = {};
}

void BallsCountdown::CreditPayout(int coins) const {
    // The whole payout is the player's from the moment it starts: leaving the screen while the coins
    // are still flying loses none of them. The emitter then only flies what is already credited.
    GameManager* manager = GameManager::Instance();
    if (!manager || coins <= 0) return;
    manager->Coins += coins;
    manager->Save();
    if (CoinEmitter* emitter = coinEmitter.Get()) emitter->HoldBack(coins);
}

engine::Routine BallsCountdown::Payout() {
    const int total = BonusLevelCoin::TotalBonusCoinsCollected;
    CreditPayout(total);
    int emitted = 0;
    float next = engine::Time::Now();
    while (emitted < total) {
        // The last step takes the remainder: 45 coins go out as 20, 20 and 5, and the text shows
        // 25, 5 and 0.
        const int n = std::min(kPayoutCoinsPerStep, total - emitted);
        if (CoinEmitter* emitter = coinEmitter.Get())
            emitter->EmitCreditedCoins(n, kPayoutRadiusShare * emitter->radius);
        emitted += n;
        if (engine::TextRenderer* t = bonusCoinsCountText.Get())
            t->SetText(std::to_string(BonusLevelCoin::TotalBonusCoinsCollected - emitted));
        next += kPayoutInterval;
        co_await engine::WaitSeconds(std::max(0.0f, next - engine::Time::Now()));
    }
    // With a total of zero the loop body does not run, yet the text is still set and the
    // completion feedback still plays.
    if (engine::TextRenderer* t = bonusCoinsCountText.Get()) t->SetText("0");
    Play(bonusCoinsCompletedFeedback);
    _routine = {};
}

}  // namespace game
