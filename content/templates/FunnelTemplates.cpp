#include "content/templates/FunnelTemplates.h"

#include <cmath>
#include <memory>

#include "content/templates/PhysicsLayers.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/feedback/InvokeFeedback.h"
#include "engine/feedback/SoundFeedback.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "game/planet/GravityPull.h"
#include "game/shooting/Funnel.h"

namespace content {

using engine::Color;
using engine::Material;
using engine::Object;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;
using engine::World;

namespace {

constexpr float kGlassThickness = 0.08f;

std::shared_ptr<Material> FrostedGlass() {
    static const std::shared_ptr<Material> m = [] {
        auto mat = Material::Create(engine::ShaderKind::Lit);
        mat->name = "FunnelGlass";
        // Premultiplied: a milky body over what is behind it, with its light added on top.
        mat->SetColor(Color(0.42f, 0.52f, 0.62f, 0.42f));
        mat->SetColor("_RimColor", Color(0.9f, 0.97f, 1.0f, 0.9f));
        mat->SetFloat("_RimPower", 2.0f);
        mat->SetFloat("_Smoothness", 0.55f);
        mat->SetColor("_EmissionColor", Color(0.06f, 0.08f, 0.11f, 1.0f));
        mat->renderQueue = engine::RenderQueue::Transparent;
        mat->blend = engine::BlendMode::Premultiplied;
        mat->depthWrite = false;
        return mat;
    }();
    return m;
}

std::shared_ptr<Material> Pearl() {
    static const std::shared_ptr<Material> m = [] {
        auto mat = Material::Create(engine::ShaderKind::Lit);
        mat->name = "FunnelPearl";
        mat->SetColor(Color(0.97f, 0.94f, 0.93f, 1.0f));
        mat->SetFloat("_Smoothness", 0.9f);
        mat->SetColor("_RimColor", Color(0.85f, 0.8f, 1.0f, 0.6f));
        mat->SetFloat("_RimPower", 2.5f);
        mat->SetColor("_EmissionColor", Color(0.12f, 0.11f, 0.12f, 1.0f));
        return mat;
    }();
    return m;
}

// The glass wall as one closed profile: up the outside, over the top edge, down the inside, across the
// bottom edge of the spout.
std::shared_ptr<engine::Mesh> GlassMesh() {
    const float t = kGlassThickness, top = 0.0f, bottom = -FunnelTemplates::kHeight;
    const float spout = bottom - FunnelTemplates::kSpoutLength;
    const float rTop = FunnelTemplates::kTopRadius, rHole = FunnelTemplates::kHoleRadius;
    return engine::Primitives::Lathe(
        {Vec2(rHole + t, spout), Vec2(rHole + t, bottom + 0.05f), Vec2(rTop + t, top), Vec2(rTop + t, top),
         Vec2(rTop, top), Vec2(rTop, top), Vec2(rHole, bottom), Vec2(rHole, spout), Vec2(rHole, spout),
         Vec2(rHole + t, spout)},
        64);
}

// A ring of round section: a circle of radius r about (x, y), turned.
std::shared_ptr<engine::Mesh> Torus(float x, float y, float r, int segments) {
    std::vector<Vec2> circle;
    constexpr int kSteps = 14;
    for (int i = 0; i <= kSteps; ++i) {
        const float a = -0.5f * engine::kPi + 2.0f * engine::kPi * static_cast<float>(i) / kSteps;
        circle.push_back(Vec2(x + r * std::cos(a), y + r * std::sin(a)));
    }
    return engine::Primitives::Lathe(circle, segments);
}

engine::FeedbackPlayer* TickFeedback(Object* parent) {
    Object* o = parent->GetWorld().CreateObject("CollectSound", &parent->GetTransform());
    auto* player = o->AddComponent<engine::FeedbackPlayer>();
    auto* pitch = player->AddStep<engine::InvokeFeedback>();
    auto* tick = player->AddStep<engine::SoundFeedback>();
    tick->clip = "tick";
    tick->volume = 0.35f;
    // A fresh pitch for each tick, so that a pour sounds like pearls and not like a clock. The funnel's
    // own generator: it must not take draws from anyone else's.
    auto random = std::make_shared<engine::RandomGenerator>(6133);
    pitch->callbacks.AddListener([random, tick] { tick->pitch = random->Real(0.8f, 1.3f); }, player);
    return player;
}

}  // namespace

std::vector<FunnelTemplates::Box> FunnelTemplates::ColliderBoxes() {
    std::vector<Box> boxes;
    // The cone: each box lies along a line of the cone with its inner face on the cone, as wide as the
    // cone's circumference at the top needs for neighbours to overlap, so their inner faces meet in one
    // closed surface that narrows to the hole.
    const float drop = kHeight, run = kTopRadius - kHoleRadius;
    const float slant = std::sqrt(drop * drop + run * run);
    const float width = 2.0f * kTopRadius * std::tan(engine::kPi / kConeBoxes) * 1.15f;
    const float extraTop = 0.15f;  // up past the rim, so nothing slips over the lip
    for (int i = 0; i < kConeBoxes; ++i) {
        const float a = 2.0f * engine::kPi * static_cast<float>(i) / kConeBoxes;
        const Vec3 radial(std::cos(a), 0.0f, std::sin(a));
        const Vec3 alongUp = glm::normalize(radial * run + Vec3(0.0f, drop, 0.0f));  // from hole to rim
        const Vec3 outward = glm::normalize(radial * drop - Vec3(0.0f, run, 0.0f));  // away from the cavity
        const Vec3 bottomPoint = radial * kHoleRadius + Vec3(0.0f, -kHeight, 0.0f);
        const float length = slant + extraTop;
        const Vec3 middle = bottomPoint + alongUp * (0.5f * length) + outward * (0.5f * kWallThickness);
        Box box;
        box.position = middle;
        box.rotation = engine::math::LookRotation(outward, alongUp);
        box.size = Vec3(width, length, kWallThickness);
        boxes.push_back(box);
    }
    // The spout: short upright boxes round the hole.
    const float spoutWidth = 2.0f * kHoleRadius * std::tan(engine::kPi / kSpoutBoxes) * 1.3f;
    const float spoutThickness = 0.25f;
    for (int i = 0; i < kSpoutBoxes; ++i) {
        const float a = 2.0f * engine::kPi * (static_cast<float>(i) + 0.5f) / kSpoutBoxes;
        const Vec3 radial(std::cos(a), 0.0f, std::sin(a));
        Box box;
        box.position =
            radial * (kHoleRadius + 0.5f * spoutThickness) + Vec3(0.0f, -kHeight - 0.5f * kSpoutLength, 0.0f);
        box.rotation = engine::math::LookRotation(radial, Vec3(0.0f, 1.0f, 0.0f));
        box.size = Vec3(spoutWidth, kSpoutLength, spoutThickness);
        boxes.push_back(box);
    }
    return boxes;
}

namespace {

Object* BuildFunnel(World& w) {
    static const auto glass = GlassMesh();
    static const auto rim = Torus(FunnelTemplates::kTopRadius + 0.5f * kGlassThickness, 0.0f, 0.12f, 64);
    static const auto lip = Torus(FunnelTemplates::kHoleRadius + 0.5f * kGlassThickness,
                                  -FunnelTemplates::kHeight - FunnelTemplates::kSpoutLength, 0.06f, 32);
    static const std::vector<FunnelTemplates::Box> boxes = FunnelTemplates::ColliderBoxes();

    Object* root = w.CreateObject("Funnel");
    Object* body = w.CreateObject("Glass", &root->GetTransform());
    body->AddComponent<engine::MeshRenderer>(glass, FrostedGlass());
    Object* rimObject = w.CreateObject("Rim", &root->GetTransform());
    rimObject->AddComponent<engine::MeshRenderer>(rim, Pearl());
    Object* lipObject = w.CreateObject("Lip", &root->GetTransform());
    lipObject->AddComponent<engine::MeshRenderer>(lip, Pearl());

    // The colliders sit on the default layer until the funnel has settled in place (it moves them).
    Object* colliders = w.CreateObject("Colliders", &root->GetTransform());
    for (const FunnelTemplates::Box& b : boxes) {
        Object* piece = w.CreateObject("Wall", &colliders->GetTransform());
        piece->GetTransform().SetLocalPositionAndRotation(b.position, b.rotation);
        auto* wall = piece->AddComponent<engine::BoxCollider>();
        wall->SetSize(b.size);
        // Slippery glass: with grip on the walls a pour wedges itself into an arch over the hole.
        wall->SetFriction(0.0f);
    }
    // The pull under the hole: with the walls, it goes on the funnel's layer once the funnel settles.
    Object* pull = w.CreateObject("Pull", &colliders->GetTransform());
    pull->GetTransform().SetLocalPosition(Vec3(
        0.0f, -FunnelTemplates::kHeight - FunnelTemplates::kSpoutLength - FunnelTemplates::kPullDepth, 0.0f));
    auto* pullArea = pull->AddComponent<engine::SphereCollider>();
    pullArea->SetRadius(FunnelTemplates::kPullRadius);
    pullArea->SetTrigger(true);
    pull->AddComponent<game::GravityPull>();
    // The mouth: the centre of the top ring.
    Object* target = w.CreateObject("Target", &root->GetTransform());

    auto* funnel = root->AddComponent<game::Funnel>();
    funnel->colObject = colliders;
    funnel->targetPos = target;
    funnel->onBubbleCollected = TickFeedback(root);
    return root;
}

}  // namespace

void FunnelTemplates::Register(TemplateLibrary& library) {
    PhysicsLayers::Apply();
    if (!library.Has(kFunnel)) library.Register(kFunnel, BuildFunnel);
}

}  // namespace content
