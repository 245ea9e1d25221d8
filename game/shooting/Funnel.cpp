/*
 * Keeps the funnel sized and placed for the current planet and announces its mouth through
 * FunnelTarget. OnCreate hides it by a large downward offset, Show removes that offset, and
 * UpdatePos, run every frame, lets it glide up. CollectBubble is separate from the movement and
 * only plays the collection feedback.
 */
#include "game/shooting/Funnel.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/planet/FunnelTarget.h"
#include "game/planet/Level.h"

namespace game {

using engine::Vec3;

void Funnel::OnCreate() {
    level = GetWorld().FindFirst<Level>(true);
    mainCamera = engine::Camera::Main();
    extraY = kHiddenOffset;
    if (engine::Object* target = targetPos.Get()) {
        FunnelTarget::Set(target);
        // Remembered apart from targetPos, so that OnDestroy withdraws the object that was
        // announced even if the field has changed since.
        _announcedTarget = target;
    } else {
        engine::Log::Warning("Funnel: no target point; falling bubbles and balls will not find the mouth");
    }
}

void Funnel::OnStart() {
    // A share of 1 skips the easing, so the funnel takes its full size and place at once.
    engine::Timers::After(0.1f, [this] { UpdatePos(1.0f); }, {.owner = this});
    engine::Timers::After(1.0f, [this] { MoveCollidersToFunnelLayer(); }, {.owner = this});
}

void Funnel::OnDestroy() {
    FunnelTarget::Clear(_announcedTarget.Get());
}

void Funnel::MoveCollidersToFunnelLayer() {
    const engine::Object* holder = colObject.Get();
    if (!holder) {
        engine::Log::Warning("Funnel: no collider object; nothing is guided into the funnel");
        return;
    }
    const int layer = engine::Physics::LayerByName(kPhysicsLayer);
    if (layer < 0) {
        engine::Log::Warning("Funnel: there is no physics layer named 'Funnel'; the colliders keep theirs");
        return;
    }
    for (engine::Collider* collider : holder->GetComponentsInChildren<engine::Collider>(true))
        collider->GetObject().SetLayer(layer);
}

void Funnel::Show() {
    introPlaying = true;
    extraY = 0.0f;
    engine::Timers::After(1.0f, [this] { introPlaying = false; }, {.owner = this});
}

void Funnel::OnUpdate() {
    UpdatePos(engine::Time::Delta());
}

void Funnel::UpdatePos(float t) {
    if (!level) level = GetWorld().FindFirst<Level>(true);
    const Level* l = level.Get();
    if (!l) return;
    const float startRadius = l->LevelConfig ? static_cast<float>(l->LevelConfig->startRadius) : 0.0f;
    // The start radius is a floor: while the planet is smaller than at the start, the funnel keeps
    // the size and height for the start radius.
    const float r = std::max(l->Radius(), startRadius);
    engine::Transform& transform = GetTransform();

    float scale = transform.LocalScale().x;
    scale += std::clamp(t, 0.0f, 1.0f) * (TargetScale(r) - scale);
    // A radius of 10 aims at scale 2.48; a radius of 4 would aim at 1.04 and is held at kMinScale,
    // 1.05.
    transform.SetLocalScale(Vec3(std::max(scale, kMinScale)));

    // Only the height hurries during the intro, as the scale is already set. A frame of 0.02 s
    // then closes 10% of the way instead of 2%.
    if (introPlaying) t *= 5.0f;
    if (!mainCamera) mainCamera = engine::Camera::Main();
    float cameraZ = 0.0f;
    if (const engine::Camera* cam = mainCamera.Get()) {
        cameraZ = cam->GetTransform().Position().z;
    } else if (!_warnedNoCamera) {
        engine::Log::Warning("Funnel: no main camera; the funnel's height ignores the camera");
        _warnedNoCamera = true;
    }
    const float y = transform.Position().y;
    // With a camera z of -36.5 and a radius of 10 the shown funnel aims at -6.57 - 6 = -12.57, and
    // the hidden one 50 lower.
    const float target = TargetHeight(extraY, cameraZ, r);
    transform.SetPosition(Vec3(0.0f, y + std::clamp(t, 0.0f, 1.0f) * (target - y), 0.0f));
}

void Funnel::CollectBubble() {
    const float now = engine::Time::Now();
    if (now <= lastPlayTime + onBubbleCollectedCooldown) return;
    engine::FeedbackPlayer* feedback = onBubbleCollected.Get();
    if (!feedback) return;
    feedback->Stop();
    feedback->Reset();
    feedback->Play(GetTransform().Position());
    // Set only when the feedback really played, so calls during the cooldown do not prolong it.
    lastPlayTime = now;
}

}  // namespace game
