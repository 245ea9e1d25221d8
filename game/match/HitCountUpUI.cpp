/*
 * Counts a "+N" text up to a target and then removes its object. Go sets the target and the pace,
 * Step runs each frame and adds as many counts as the elapsed time allows, and Hide plays the exit
 * once the target is reached.
 */
#include "game/match/HitCountUpUI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/TextRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/match/HudText.h"

namespace game {

float HitCountUpUI::StartIntervalFor(int target) {
    if (target < 25) return 0.024f;
    if (target < 50) return 0.02f;
    return 0.008f;
}

void HitCountUpUI::OnCreate() {
    if (!_text) _text = FindText(GetObject());
}

void HitCountUpUI::Go(int target) {
    _target = target;
    _startInterval = StartIntervalFor(target);
    _countInterval = _startInterval;
    _counting = true;
    Step();
}

void HitCountUpUI::Step() {
    if (_target == 0 || !_counting) return;
    if (_count < _target) {
        const float now = engine::Time::Now();
        if (now <= _lastUpdateTime + _countInterval) return;
        // The whole intervals that have passed: 0.05 s at 0.02 s each give 2.
        const int k = static_cast<int>(std::floor((now - _lastUpdateTime) / _countInterval));
        if (k <= 0) return;
        _count += std::min({k, _target - _count, kMaxStepPerFrame});
        SetText(_text.Get(), "+" + std::to_string(_count));
        // Moves on by whole intervals rather than to now, so the leftover time counts toward the
        // next step.
        _lastUpdateTime += _countInterval * static_cast<float>(k);
        _countInterval *= std::pow(kIntervalShrink, static_cast<float>(k));
        // Keeps the interval from shrinking toward zero: one that starts at 0.024 s stops at 0.008
        // s.
        _countInterval = std::max(_countInterval, _startInterval / 3.0f);
        return;
    }
    _counting = false;
    Hide();
}

void HitCountUpUI::Hide() {
    if (_hiding) return;
    _hiding = true;
    engine::Transform& t = GetTransform();
    const engine::Vec3 s = t.LocalScale();
    engine::Tweens::Scale(t, s * 1.2f, 0.15f).SetEase(engine::Ease::OutSine);
    engine::Ref<engine::Object> self(&GetObject());
    // Both tweens take their size from the scale read above, so the swell does not change the end
    // size. The object goes 0.75 s after hiding begins.
    engine::Tweens::Scale(t, s * 0.05f, 0.35f)
        .SetDelay(0.4f)
        .SetEase(engine::Ease::InBack)
        .OnComplete([self] {
            if (engine::Object* o = self.Get()) o->GetWorld().Destroy(o);
        });
}

}  // namespace game
