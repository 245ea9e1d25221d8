/*
 * Pops a pooled effect at this object's position when the watched score climbs past its recorded
 * peak. OnStart fills the pool with inactive children, OnUpdate detects the climb, and ShowEffect
 * rotates the front instance to the back, so the oldest pop is reused first.
 */
#include "game/match/Plus1Effect.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace game {

void Plus1Effect::OnStart() {
    if (!effectTemplate) return;
    for (int i = 0; i < kPoolSize; ++i) {
        engine::Object* effect = GetWorld().Instantiate(effectTemplate, &GetTransform());
        if (!effect) continue;
        effect->SetActive(false);
        _effectCache.emplace_back(effect);
    }
}

void Plus1Effect::OnUpdate() {
    if (!score || score->Value <= _internalScore) return;
    // Recorded before the cooldown test, so a rise during cooldown is dropped, not postponed; a
    // jump from 3 to 5 gives one pop at most.
    _internalScore = score->Value;
    ShowEffect();
}

void Plus1Effect::ShowEffect() {
    const float now = engine::Time::Now();
    if (now - _lastEffectTime < coolDown) return;
    _lastEffectTime = now;
    while (!_effectCache.empty() && !_effectCache.front()) _effectCache.pop_front();
    if (_effectCache.empty()) return;
    engine::Ref<engine::Object> effect = _effectCache.front();
    _effectCache.pop_front();
    effect->GetTransform().SetPosition(GetTransform().Position());
    // Off and on again restarts its animation.
    effect->SetActive(false);
    effect->SetActive(true);
    _effectCache.push_back(effect);
    _lastHitEffectTime = now;
    ++_popsShown;
}

}  // namespace game
