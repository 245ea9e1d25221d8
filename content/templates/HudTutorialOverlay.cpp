/*
 * Loops a fingertip through its gesture from a running clock, and shrinks the whole lesson away
 * once the shooter found at start fires. Dismiss may also be called directly; its flag stops the
 * loop and makes later calls do nothing.
 */
#include "content/templates/HudTutorialOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "game/shooting/BallShooter.h"

namespace content {

void HudTutorialOverlay::OnCreate() {
    if (engine::Object* ui = GetWorld().FindByTag("UICamera"))
        GetTransform().SetPosition(ui->GetTransform().Position() + engine::Vec3(0.0f, 0.0f, 10.0f));
}

void HudTutorialOverlay::OnStart() {
    if (game::BallShooter* shooter = GetWorld().FindFirst<game::BallShooter>(true))
        shooter->onShootEvent->AddListener([this] { Dismiss(); }, this);
}

void HudTutorialOverlay::OnUpdate() {
    engine::Object* h = hand.Get();
    if (!h || _dismissed || gesture == Gesture::None) return;
    _clock += engine::Time::Delta();
    const float t = std::fmod(_clock, kLoopSeconds) / kLoopSeconds;
    engine::Transform& ht = h->GetTransform();
    if (gesture == Gesture::Drag) {
        // Press, pull across, hold a moment, lift.
        const float move = std::clamp((t - 0.15f) / 0.55f, 0.0f, 1.0f);
        const float eased = move * move * (3.0f - 2.0f * move);
        ht.SetLocalPosition(handFrom + (handTo - handFrom) * eased);
        ht.SetLocalScale(engine::Vec3(t < 0.12f || t > 0.85f ? 1.15f : 0.9f));
    } else {
        ht.SetLocalPosition(handFrom);
        // Half a sine over the first 0.64 s: scale 1.1 dips to 0.85 and returns, then rests.
        const float press = std::sin(std::clamp(t / 0.4f, 0.0f, 1.0f) * engine::kPi);
        ht.SetLocalScale(engine::Vec3(1.1f - 0.25f * press));
    }
}

void HudTutorialOverlay::Dismiss() {
    if (_dismissed) return;
    _dismissed = true;
    // The object may be destroyed before the tween ends, so the callback checks it again.
    engine::Ref<engine::Object> self(&GetObject());
    engine::Tweens::Scale(GetTransform(), engine::Vec3(0.0f), 0.25f)
        .SetEase(engine::Ease::InBack)
        .OnComplete([self] {
            if (engine::Object* o = self.Get()) o->GetWorld().Destroy(o);
        });
}

}  // namespace content
