/*
 * Rolls a displayed number toward the coin balance less a held-back count that is static and so
 * shared by all counters. HoldBack and LetThrough change that count; each counter's OnUpdate
 * compares its own number with the result, takes a step, redraws, plays the bounce and restarts
 * the hide timer.
 */
#include "game/menu/CoinCounter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/render/TextRenderer.h"
#include "game/menu/ScreenAnchor.h"
#include "game/state/GameManager.h"

namespace game {

namespace {

int Balance() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->Coins : 0;
}

}  // namespace

int CoinCounter::ShownBalance() {
    return std::max(0, Balance() - _heldBack);
}

int CoinCounter::NextCount(int shown, int target) {
    // A target of 0 is reached in one step; otherwise 0 toward 45 goes 36, 43, 45. A gap of 1
    // still closes, since its step of 0.8 rounds to 1, so the roll cannot stall.
    if (target == 0) return 0;
    // Round half to even; the steps of 0.8 never land on a half, but the rule holds all the same.
    const double next = static_cast<double>(shown) + kCloseShare * (static_cast<double>(target) - shown);
    return static_cast<int>(std::nearbyint(next));
}

void CoinCounter::HoldBack(int coins) {
    if (coins > 0) _heldBack += coins;
}

void CoinCounter::LetThrough(int coins) {
    if (coins <= 0) return;
    // Stopping at 0 keeps the shared count from going negative, which would make ShownBalance
    // exceed the real balance.
    if (coins > _heldBack) {
        engine::Log::Warning(engine::Log::Cat("CoinCounter: ", coins, " coins let through but only ",
                                              _heldBack,
                                              " were held back; the counters show the whole balance."));
        _heldBack = 0;
        return;
    }
    _heldBack -= coins;
}

void CoinCounter::Show() {
    if (engine::TextRenderer* t = text.Get()) t->SetText(std::to_string(_coinCount));
}

void CoinCounter::Ping() {
    // The stored time lies 0.1 s ahead, so a pinged counter stays until more than 1.6 s have
    // passed.
    _lastChangeTime = engine::Time::Now() + kChangeHold;
}

void CoinCounter::OnStart() {
    _coinCount = ShownBalance();
    Show();
    _initialScale = GetTransform().LocalScale();
    _initialRotation = GetTransform().LocalRotation();
    _lastChangeTime = engine::Time::Now();
}

void CoinCounter::OnEnable() {
    // Coming back on screen starts at the current number, so no roll plays for changes made while
    // hidden.
    _coinCount = ShownBalance();
    _lastChangeTime = engine::Time::Now();
    Show();
    if (inGameTutorialTopPosition == kUnsetTop) return;
    if (!sceneHasInGameTutorial || !sceneHasInGameTutorial(GetWorld())) return;
    if (ScreenAnchor* anchor = GetObject().GetComponent<ScreenAnchor>())
        anchor->top = inGameTutorialTopPosition;
}

void CoinCounter::OnDisable() {
    _coinCount = ShownBalance();
}

void CoinCounter::OnUpdate() {
    const int target = ShownBalance();
    if (_coinCount != target) {
        _coinCount = NextCount(_coinCount, target);
        Show();
        _lastChangeTime = engine::Time::Now() + kChangeHold;
        if (engine::FeedbackPlayer* f = coinCounterFeedback.Get()) f->Play();
    }
    if (engine::Time::Now() - _lastChangeTime > kHideAfter) {
        if (autoHide) GetObject().SetActive(false);
        if (autoRemove) GetWorld().Destroy(&GetObject());
    }
}

}  // namespace game
