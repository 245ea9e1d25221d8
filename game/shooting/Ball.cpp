/*
 * Colours a ball and its trail, plays its shot effect and watches its height each frame. A ball
 * that is ready to hit raises one miss when it drops below the funnel point, or at the latest when
 * it passes the lost height, where it is destroyed.
 */
#include "game/shooting/Ball.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/planet/FunnelTarget.h"
#include "game/state/Index.h"

namespace game {

void Ball::OnCreate() {
    if (!rb) rb = GetObject().GetComponent<engine::RigidBody>();
    startScale = GetTransform().LocalScale();
    _funnel = FunnelTarget::Point();
}

void Ball::SetColor(const engine::Color& c) {
    auto* renderer = GetObject().GetComponentInChildren<engine::MeshRenderer>(true);
    // Without a mesh renderer the stored colour stays as it was too, so colour and picture do not
    // part.
    if (!renderer) return;
    color = c;
    renderer->OwnMaterial()->SetColor(c);
    if (ballType == BallType::Normal && trail) {
        const engine::Color opaque(c.r, c.g, c.b, 1.0f);
        // The trail's own fade (its vertex colours) runs over the ball's colour at full opacity.
        trail->OwnMaterial()->SetColor("_BaseColor", opaque);
    }
}

void Ball::OnShoot() {
    if (onShootFeedback) onShootFeedback->Play(GetTransform().Position());
}

void Ball::CountMiss() {
    // Clearing the flag first makes the miss count once, though the ball stays below the funnel
    // for many frames.
    isActiveAndReadyToHit = false;
    Index::instance().onMissEvent->Raise();
}

void Ball::OnUpdate() {
    const engine::Vec3 p = GetTransform().Position();
    if (p.y < 0.0f && isActiveAndReadyToHit)
        if (engine::Object* target = _funnel.Get(); target && p.y < target->GetTransform().Position().y)
            CountMiss();
    if (p.y < kLostHeight) {
        if (isActiveAndReadyToHit) CountMiss();
        GetWorld().Destroy(&GetObject());
    }
}

}  // namespace game
