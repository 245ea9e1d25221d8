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

void ShieldPart::OnStart() {
    // The part's kind may have been set after it was made.
    ApplySurface();
}

void ShieldPart::ApplySurface() {
    if (auto* collider = GetObject().GetComponent<engine::Collider>())
        collider->SetBounciness(isGlass ? 0.0f : kMetalBounciness);
}

void ShieldPart::SetUp() {
    ApplySurface();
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
        if (shield && !collision.contacts.empty())
            KeepOutside(*ball, shield->GetTransform().Position(), -collision.relativeVelocity,
                        collision.GetContact(0));
        return;
    }
    if (shield) Play(shield->onGlassHitFeedback.Get(), point);
    Shatter(point);
    index.shieldHitGlassEvent->Raise();
    ball->isActiveAndReadyToHit = false;
}

void ShieldPart::KeepOutside(Ball& ball, const Vec3& shieldCentre, const Vec3& approach,
                             const engine::ContactPoint& contact) const {
    engine::RigidBody* rb = ball.rb.Get();
    const auto* plate = GetObject().GetComponent<engine::Collider>();
    const auto* sphere = ball.GetObject().GetComponent<engine::SphereCollider>();
    if (!rb || !plate || !sphere) return;
    const float speed = glm::length(approach);
    if (speed < 1e-4f) return;
    const Vec3 along = approach / speed;
    // Only a ball that came at the shield from outside is turned back out (one inside it, come through
    // a broken pane or a window, meets the plate's inner side).
    const Vec3 fromCentre = rb->Position() - shieldCentre;
    if (glm::dot(along, fromCentre) >= 0.0f) return;

    // Where the ball's centre was when the step began, from the contact found there: midway between
    // the two surfaces, with the normal toward the plate and the (negative) separation. The ball has
    // since been moved by the contact, which may have pushed it sideways.
    const float radius = sphere->WorldRadius();
    const Vec3 start = contact.point - contact.normal * (radius + 0.5f * contact.separation);
    // The plate's face that the ball's centre crossed on its own line, whatever the contact made of
    // it since: pushed out of a box it is deep in, a ball next to a window can leave by the side face
    // and go on inward, though its line met the plate's outer face.
    const float reach = 2.0f * glm::length(plate->WorldBounds().extents) + speed;
    const auto face = plate->Raycast(start - along * reach, along, 2.0f * reach);
    // Its line never met the plate's outer face (it met an edge, or the side that stands into a
    // window): the contact rightly sends it aside.
    if (!face || glm::dot(face->normal, along) >= 0.0f) return;
    const Vec3 faceOut = face->point - shieldCentre;
    if (glm::dot(face->normal, faceOut) < kOuterFaceCos * glm::length(faceOut)) return;
    // Its centre still outside the face: the contact turns it back.
    if (glm::dot(rb->Position() - face->point, face->normal) >= 0.0f) return;
    // Carried past the face in one step: the contact would push it on through, or out sideways.
    // Back outside, going out again as if it had bounced off the face, as springily as metal does.
    rb->SetPosition(face->point + face->normal * (radius + 0.01f));
    const float inward = -glm::dot(approach, face->normal);
    rb->SetVelocity(approach + (1.0f + plate->Bounciness()) * inward * face->normal);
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
