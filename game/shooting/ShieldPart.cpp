#include "game/shooting/ShieldPart.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/shooting/Ball.h"
#include "game/shooting/Shield.h"
#include "game/state/Index.h"

namespace game {

using engine::Vec3;

namespace {

Ball* BallOf(const engine::Collision& collision) {
    if (collision.object)
        if (Ball* ball = collision.object->GetComponent<Ball>()) return ball;
    if (collision.rigidbody) return collision.rigidbody->GetObject().GetComponent<Ball>();
    return nullptr;
}

void Play(engine::FeedbackPlayer* feedback, const Vec3& at) {
    if (feedback) feedback->Play(at);
}

}  // namespace

void ShieldPart::OnCreate() {
    SetUp();
}

void ShieldPart::SetUp() {
    auto* renderer = GetObject().GetComponent<engine::MeshRenderer>();
    if (!renderer) return;
    const Index& index = Index::instance();
    const std::shared_ptr<engine::Material>& material =
        isGlass ? index.shieldGlassMaterial : index.shieldMetalMaterial;
    if (!material) {
        engine::Log::Info(engine::Log::Cat("ShieldPart: the registry has no shield ",
                                           isGlass ? "glass" : "metal", " material; the part keeps its own"));
        return;
    }
    renderer->SetSharedMaterial(material);
}

void ShieldPart::SetBaseColor(const engine::Color& color) {
    if (isGlass) return;
    if (auto* renderer = GetObject().GetComponent<engine::MeshRenderer>())
        renderer->OwnMaterial()->SetColor(color);
}

void ShieldPart::OnCollisionEnter(const engine::Collision& collision) {
    Ball* ball = BallOf(collision);
    if (!ball || !ball->isActiveAndReadyToHit) return;
    const Vec3 point =
        collision.contacts.empty() ? ball->GetTransform().Position() : collision.GetContact(0).point;
    Shield* shield = GetObject().GetComponentInParent<Shield>();
    Index& index = Index::instance();

    if (ball->ballType == BallType::Bomb) {
        if (!ball->hitEffectTemplate) return;
        if (engine::Object* effect = GetWorld().Instantiate(ball->hitEffectTemplate, point))
            if (onBombHitEffect) onBombHitEffect(*effect);
        GetWorld().Destroy(&ball->GetObject());
        return;
    }
    if (!isGlass) {
        index.onMissEvent->Raise();
        if (shield) Play(shield->onShieldHitFeedback.Get(), point);
        index.shieldHitEvent->Raise();
        if (shield) KeepOutside(*ball, shield->GetTransform().Position(), -collision.relativeVelocity);
        return;
    }
    if (shield) Play(shield->onGlassHitFeedback.Get(), point);
    Shatter(point);
    index.shieldHitGlassEvent->Raise();
    ball->isActiveAndReadyToHit = false;
}

void ShieldPart::KeepOutside(Ball& ball, const Vec3& shieldCentre, const Vec3& approach) const {
    engine::RigidBody* rb = ball.rb.Get();
    const auto* plate = GetObject().GetComponent<engine::Collider>();
    const auto* sphere = ball.GetObject().GetComponent<engine::SphereCollider>();
    if (!rb || !plate || !sphere) return;
    const Vec3 fromCentre = rb->Position() - shieldCentre;
    const float distance = glm::length(fromCentre);
    if (distance < 1e-5f) return;
    const Vec3 out = fromCentre / distance;
    // Only a ball that came at the shield from outside is turned back out (one inside it, come through
    // a broken pane, meets the plate's inner side).
    if (glm::dot(approach, out) >= 0.0f) return;
    // The plate's outer face on the line from the shield's centre through the ball.
    const float reach = distance + 2.0f * glm::length(plate->WorldBounds().extents) + 1.0f;
    const auto face = plate->Raycast(shieldCentre + out * reach, -out, reach);
    if (!face) return;
    const float radius = sphere->WorldRadius();
    // Its centre still outside the face: the contact turns it back.
    if (distance >= glm::dot(face->point - shieldCentre, out)) return;
    // Carried past the face in one step: the contact would push it on through. Back outside, going
    // out again as if it had bounced off the face.
    rb->SetPosition(face->point + out * (radius + 0.01f));
    const Vec3 v = rb->Velocity();
    const float inward = -glm::dot(v, out);
    if (inward > 0.0f) rb->SetVelocity(v + 2.0f * inward * out);
}

void ShieldPart::Shatter(const Vec3& point) {
    // A part struck twice before it is gone (a ball and a blast in one step) breaks once.
    if (_shattered) return;
    _shattered = true;
    const Index& index = Index::instance();
    const engine::Template& effectTemplate =
        isGlass ? index.glassHitEffectTemplate : index.shieldHitEffectTemplate;
    if (effectTemplate) {
        engine::Transform& self = GetTransform();
        if (engine::Object* effect =
                GetWorld().Instantiate(effectTemplate, self.Position(), engine::math::Identity())) {
            engine::Transform& t = effect->GetTransform();
            t.SetLocalScale(self.LossyScale());
            const Vec3 v = t.Position() - Vec3(0.0f, 4.0f, 0.0f);
            const float len = glm::length(v);
            const Vec3 out = len > 1e-5f ? v / len : Vec3(0.0f);
            if (len > 1e-5f) t.SetRotation(engine::math::LookRotation(out));
            for (engine::RigidBody* rb : effect->GetComponentsInChildren<engine::RigidBody>(true)) {
                rb->AddForce(out * kShardOutwardForce);
                rb->AddExplosionForce(kShardExplosionForce, point, kShardExplosionRadius);
                rb->AddForce(Vec3(0.0f, kShardUpwardForce, 0.0f));
            }
        }
    } else {
        engine::Log::Info(engine::Log::Cat("ShieldPart: the registry has no ",
                                           isGlass ? "glass-hit" : "shield-hit",
                                           " effect; the part just goes"));
    }
    GetWorld().Destroy(&GetObject());
}

}  // namespace game
