/*
 * Runs a shield's life from its parts' entrance to their exit, while turning it and fitting its
 * scale to the planet. OnStart hides the parts and leaves a delayed tween for each visible one,
 * which switches the part on and brings it home. The core-hit event leads to PlayOutro, which
 * first kills those tweens and then sends off whatever is visible. The listener id ties the
 * subscription to the enabled state: zero means not subscribed.
 */
#include "game/shooting/Shield.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "game/planet/Level.h"
#include "game/state/Index.h"

namespace game {

using engine::Vec3;

namespace {
// The direction of a part from the shield's centre (none for a part at the centre).
Vec3 Outward(const Vec3& localPosition) {
    const float len = glm::length(localPosition);
    return len > 1e-5f ? localPosition / len : Vec3(0.0f);
}
}  // namespace

// The start radius is a lower bound, so a planet shrinking below it no longer shrinks the target.
// Radius 4.58 with a smaller start radius and no extra size gives 5 / 3.5714285 = 1.4.
float Shield::TargetScale(float planetRadius, float startRadius, int extraSize) {
    return (std::max(planetRadius, startRadius) + 0.42f + static_cast<float>(extraSize)) / kTemplateRadius;
}

void Shield::OnStart() {
    outro = false;
    level = GetWorld().FindFirst<Level>(true);
    // Children are visited from a copy: activating one must not disturb the walk.
    const std::vector<engine::Transform*> children = GetTransform().Children();
    for (engine::Transform* child : children) {
        engine::Object& part = child->GetObject();
        if (part.ActiveSelf()) {
            // The laid-out place is read before the tween exists, since From moves the start of
            // the flight out along the same direction. Delay and duration together let the last
            // part arrive 3.5 seconds after the start at the latest.
            const Vec3 place = child->LocalPosition();
            const float duration = 0.3f + engine::Random::Real(0.1f, 0.7f);
            const float delay = 2.0f + engine::Random::Real(0.0f, 0.5f);
            // The callback runs seconds later, when the part may have been shattered, so it holds
            // a Ref and checks it.
            engine::Ref<engine::Object> ref(&part);
            _introTweens.push_back(engine::Tweens::LocalMove(*child, place, duration)
                                       .From(Outward(place) * kFlyDistance)
                                       .SetDelay(delay)
                                       .SetEase(engine::Ease::OutFlash)
                                       .OnStart([ref] {
                                           if (engine::Object* o = ref.Get()) o->SetActive(true);
                                       }));
        }
        // Parts that were hidden to begin with stay hidden.
        part.SetActive(false);
    }
    ListenToCoreHit();
}

void Shield::OnEnable() {
    // The first activation subscribes in OnStart; a shield switched on again listens again.
    if (HasStarted()) ListenToCoreHit();
}

void Shield::OnDisable() {
    if (_coreHitListener != 0) Index::instance().coreHitEvent->RemoveListener(_coreHitListener);
    // Clearing the id lets ListenToCoreHit subscribe again when the shield is switched back on.
    _coreHitListener = 0;
}

void Shield::ListenToCoreHit() {
    // Without this check a second call would subscribe twice and one core hit would play the outro
    // twice.
    if (_coreHitListener != 0) return;
    _coreHitListener = Index::instance().coreHitEvent->AddListener([this] { PlayOutro(); }, this);
}

void Shield::PlayOutro() {
    outro = true;
    // A part still waiting to fly in must not arrive after the shield has gone.
    for (engine::Tween& tween : _introTweens) tween.Kill();
    _introTweens.clear();
    for (engine::Transform* child : GetTransform().Children()) {
        engine::Object& part = child->GetObject();
        // Skips parts that were hidden from the beginning as well as those whose entrance was just
        // cancelled. A part caught in mid-flight is active and leaves from where it is.
        if (!part.ActiveSelf()) continue;
        const float duration = engine::Random::Real(0.1f, 0.7f);
        const float delay = 1.0f + engine::Random::Real(0.0f, 0.5f);
        engine::Ref<engine::Object> ref(&part);
        engine::Tweens::LocalMove(*child, Outward(child->LocalPosition()) * kFlyDistance, duration)
            .SetDelay(delay)
            .SetEase(engine::Ease::InExpo)
            .OnComplete([ref] {
                if (engine::Object* o = ref.Get()) o->SetActive(false);
            });
    }
}

void Shield::OnUpdate() {
    const float dt = engine::Time::Delta();
    GetTransform().Rotate(Vec3(rotationSpeed.x * dt, rotationSpeed.y * dt, 0.0f), engine::Space::World);
    const Level* l = level.Get();
    if (!l) return;
    const float startRadius = l->LevelConfig ? static_cast<float>(l->LevelConfig->startRadius) : 0.0f;
    const float target = TargetScale(l->Radius(), startRadius, extraSize);
    float scale = GetTransform().LocalScale().x;
    // Closes a share of the gap equal to the frame time, so the size eases rather than jumps; the
    // clamp prevents overshoot on a frame longer than a second.
    scale += (target - scale) * std::clamp(dt, 0.0f, 1.0f);
    // The smallest scale is enforced here and not in TargetScale: radius 3 asks for about 0.96,
    // yet the shield stays at 1.05.
    GetTransform().SetLocalScale(Vec3(std::max(scale, kMinScale)));
}

}  // namespace game
