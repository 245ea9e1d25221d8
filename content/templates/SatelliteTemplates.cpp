/*
 * Builds the coin and star satellites and registers them as templates. Both start from BuildFrame,
 * which makes the root with its trigger, trail, motion settings and an empty body; each builder
 * then hangs its own look on that body. AddHitReaction finally ties the first hit to the
 * animation, the sound, the burst and a reward passed in as a function: coins paid at once for
 * one, an event on a shared channel for the other. The trigger, burst and sound hang on the root,
 * so shrinking the body leaves them alone.
 */
#include "content/templates/SatelliteTemplates.h"

#include <functional>

#include "content/templates/PhysicsLayers.h"
#include "content/templates/PlanetSpinner.h"
#include "content/templates/SpaceLooks.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/feedback/HapticsFeedback.h"
#include "engine/feedback/SoundFeedback.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/TrailRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/shooting/Satellite.h"
#include "game/state/GameManager.h"
#include "game/state/Index.h"

namespace content {

using engine::Color;
using engine::Material;
using engine::Object;
using engine::Vec3;
using engine::World;

namespace {

constexpr float kTriggerRadius = 0.85f;
// Long enough for the longest hit sound to ring out.
constexpr float kSoundSeconds = 3.0f;

// Apply comes before the lookup because it is what gives the layers their names. A negative result
// means the name was not found; satellites then still work on the default layer, and the log says
// so.
int SatelliteLayer() {
    PhysicsLayers::Apply();
    const int layer = engine::Physics::LayerByName("Satellite");
    if (layer >= 0) return layer;
    engine::Log::Warning(
        "SatelliteTemplates: no physics layer named 'Satellite'; satellites use the default layer");
    return engine::Physics::kDefaultLayer;
}

// Makes a new material on each call. The functions below keep their result in a static, so each
// look exists once and is shared.
std::shared_ptr<Material> Lit(const Color& color, float metallic, float smoothness, const Color& emission) {
    auto mat = Material::Create(engine::ShaderKind::Lit);
    mat->SetColor(color);
    mat->SetFloat("_Metallic", metallic);
    mat->SetFloat("_Smoothness", smoothness);
    mat->SetColor("_EmissionColor", emission);
    return mat;
}

// For light that is added to the picture: drawn after the opaque objects and without depth writes,
// so overlapping glows build up instead of cutting each other off.
std::shared_ptr<Material> Additive(engine::ShaderKind shader) {
    auto mat = Material::Create(shader);
    mat->blend = engine::BlendMode::Additive;
    mat->renderQueue = engine::RenderQueue::Transparent;
    mat->depthWrite = false;
    return mat;
}

std::shared_ptr<Material> PanelMaterial() {
    static const auto m = Lit(Color(0.14f, 0.24f, 0.62f, 1.0f), 0.6f, 0.9f, Color(0.02f, 0.06f, 0.2f, 1.0f));
    return m;
}
std::shared_ptr<Material> SeamMaterial() {
    static const auto m = Lit(Color(0.55f, 0.75f, 1.0f, 1.0f), 0.3f, 0.8f, Color(0.1f, 0.2f, 0.4f, 1.0f));
    return m;
}
std::shared_ptr<Material> FrameMaterial() {
    // A black emission adds no light, so the frame is seen only by the light that falls on it,
    // unlike the faintly glowing panels and seams.
    static const auto m = Lit(Color(0.85f, 0.87f, 0.92f, 1.0f), 0.8f, 0.7f, Color(0.0f, 0.0f, 0.0f, 1.0f));
    return m;
}
std::shared_ptr<Material> TrailMaterial() {
    // Colours come from the trail's vertices, which is how a coin's and a star's trail can differ
    // while sharing one material.
    static const auto m = Additive(engine::ShaderKind::VertexColor);
    return m;
}
std::shared_ptr<Material> GlowMaterial() {
    static const auto m = Additive(engine::ShaderKind::Particles);
    return m;
}

// The root of a satellite: its trail on the first child, a "Body" that carries the look (and that the
// hit animation spins and shrinks), a trigger on the root.
struct Frame {
    // Plain pointers, meant for use while the satellite is being built. AddHitReaction turns them
    // into Refs before anything keeps them for later.
    Object* root;
    Object* body;
    game::Satellite* satellite;
};

Frame BuildFrame(World& w, const char* name, const Color& trailColor) {
    Object* root = w.CreateObject(name);
    root->SetLayer(SatelliteLayer());
    // Created before the body so that it is the root's first child; keep this order.
    Object* trailObject = w.CreateObject("Trail", &root->GetTransform());
    auto* trail = trailObject->AddComponent<engine::TrailRenderer>();
    trail->SetSharedMaterial(TrailMaterial());
    trail->time = 1.0f;
    trail->startWidth = 0.3f;
    trail->endWidth = 0.0f;
    trail->startColor = trailColor;
    // The same colour with no alpha, so the tail fades out without drifting towards another hue.
    trail->endColor = Color(trailColor.r, trailColor.g, trailColor.b, 0.0f);
    trail->minVertexDistance = 0.15f;
    Object* body = w.CreateObject("Body", &root->GetTransform());
    auto* trigger = root->AddComponent<engine::SphereCollider>();
    // Sits on the root, whose scale is left alone here, so neither the body's own scale nor the
    // hit animation changes the size of the target.
    trigger->SetRadius(kTriggerRadius);
    trigger->SetTrigger(true);
    // The type and Speed are left out of the settings below, because they differ between the
    // satellites; each builder has to set them itself.
    auto* satellite = root->AddComponent<game::Satellite>();
    // The motion every satellite of ours shares.
    satellite->sineAmplitude = 0.3f;
    satellite->sineFrequency = 2.0f;
    satellite->AngleFromMiddle = 20;
    satellite->searchIdealPositionAtStart = true;
    satellite->StartSidePosition = -1.0f;
    satellite->SatelliteLayer = 1;
    satellite->Direction = 1;
    satellite->adjustToLayerSpeed = 15.0f;
    satellite->distance = 30.0f;
    return {root, body, satellite};
}

// On a child of its own: the sound outlives the satellite (see AddHitReaction).
engine::FeedbackPlayer* HitFeedback(Object* root, const char* clip) {
    // Parented to the root until the hit, so an unhit satellite takes it along when it is
    // destroyed.
    Object* o = root->GetWorld().CreateObject("HitSound", &root->GetTransform());
    auto* player = o->AddComponent<engine::FeedbackPlayer>();
    player->AddStep<engine::SoundFeedback>()->clip = clip;
    player->AddStep<engine::HapticsFeedback>()->pattern = "success";
    return player;
}

// A puff of glints where the satellite was hit.
engine::ParticleSystem* AddBurst(World& w, Object* parent, const Color& a, const Color& b) {
    Object* o = w.CreateObject("HitBurst", &parent->GetTransform());
    auto* ps = o->AddComponent<engine::ParticleSystem>();
    ps->SetSharedMaterial(GlowMaterial());
    // Stays silent when the satellite appears; the hit reaction calls Play on it.
    ps->playOnEnable = false;
    ps->looping = false;
    ps->duration = 0.5f;
    ps->rateOverTime = 0.0f;
    ps->bursts = {engine::ParticleSystem::Burst{0.0f, 22, 1, 0.01f}};
    ps->startLifetime = {0.35f, 0.8f};
    ps->startSpeed = {2.0f, 5.5f};
    ps->startSize = {0.12f, 0.3f};
    ps->startColor = {a, b};
    ps->colorOverLifetimeEnd = Color(1.0f, 1.0f, 1.0f, 0.0f);
    ps->sizeOverLifetimeEnd = 0.3f;
    ps->drag = 2.5f;
    ps->gravityModifier = 0.3f;
    ps->shape.type = engine::ParticleSystem::ShapeType::Sphere;
    ps->shape.radius = 0.3f;
    // The glints stay where they were thrown out instead of being dragged along by the moving
    // satellite.
    ps->simulationSpace = engine::ParticleSystem::SimulationSpace::World;
    // Room for the burst of 22 and a little more.
    ps->maxParticles = 32;
    return ps;
}

// The hit reaction both satellites share: once, however many bodies the satellite goes on to consume,
// the body spins and shrinks away, the sound plays, the reward is given, and the satellite goes.
void AddHitReaction(const Frame& f, engine::FeedbackPlayer* feedback, engine::ParticleSystem* burst,
                    std::function<void()> reward) {
    // The listener may run when parts of the satellite are already gone, so it holds Refs and
    // tests each one separately: a missing sound or burst does not stop the rest.
    engine::Ref<Object> root(f.root), body(f.body);
    engine::Ref<engine::FeedbackPlayer> sound(feedback);
    engine::Ref<engine::ParticleSystem> glints(burst);
    // Kept on the heap so that copies of the listener share one flag; a bool captured by value
    // would be separate in each copy and could let the reward through twice.
    auto paid = std::make_shared<bool>(false);
    f.satellite->OnHit.AddListener(
        [root, body, sound, glints, paid, reward = std::move(reward)] {
            // The flag is set before the reward is called, so a reward that leads to another hit
            // on this satellite finds it already marked.
            if (*paid) return;
            *paid = true;
            // Given before the root is looked up, so the player gets it even if the satellite's
            // object no longer exists.
            reward();
            Object* r = root.Get();
            if (!r) return;
            if (engine::FeedbackPlayer* s = sound.Get()) {
                // Left behind to ring out: the satellite itself is gone before the sound ends.
                s->GetTransform().SetParent(nullptr, true);
                // Played at the satellite's place, after the detaching, so destroying the root
                // cannot cut it short. Once detached it no longer goes with the root and needs the
                // timed Destroy below.
                s->Play(r->GetTransform().Position());
                r->GetWorld().Destroy(&s->GetObject(), kSoundSeconds);
            }
            if (engine::ParticleSystem* g = glints.Get()) g->Play();
            if (Object* b = body.Get()) {
                engine::Transform& t = b->GetTransform();
                // Two full turns about the body's own x axis, run at the same time and for the
                // same length as the shrinking that follows.
                engine::Tweens::LocalRotate(t, Vec3(720.0f, 0.0f, 0.0f),
                                            SatelliteTemplates::kHitAnimationSeconds,
                                            engine::RotateMode::LocalAxisAdd)
                    .SetEase(engine::Ease::OutQuad);
                engine::Tweens::Scale(t, 0.0f, SatelliteTemplates::kHitAnimationSeconds)
                    .SetEase(engine::Ease::InBack);
            }
            // The delay leaves the animation time to play; one shorter than kHitAnimationSeconds
            // would cut it off. Until then the root still exists and can report more hits, which
            // the flag ignores.
            r->GetWorld().Destroy(r, SatelliteTemplates::kGoneAfter);
        },
        f.satellite);
}

// Without a game manager nothing is credited, and since the satellite is marked as paid before
// this call, a later hit does not try again.
void PayCoins() {
    game::GameManager* manager = game::GameManager::Instance();
    if (!manager) {
        engine::Log::Warning("SatelliteTemplates: no game state; the coin satellite's reward is not paid");
        return;
    }
    // Credited and saved at once: leaving the level straight away must not lose it.
    manager->Coins += SatelliteTemplates::kCoinReward;
    manager->Save();
}

Object* BuildCoinSatellite(World& w) {
    const Frame f = BuildFrame(w, "CoinSatellite", Color(1.0f, 0.78f, 0.3f, 0.5f));
    f.satellite->satelliteType = game::SatelliteType::Coin;
    f.satellite->Speed = 0.9f;
    // The meshes are made with the first coin satellite and shared by later ones.
    static const auto coinMesh = SpaceLooks::Coin(0.42f, 0.12f);
    // The thicknesses are stepped so that no faces coincide and flicker: the frame is 0.04, the
    // panel 0.05 and the seams 0.06, so each stands 0.005 proud of the one before on both sides.
    // The frame shows as a border of 0.02 and 0.03 around the panel.
    static const auto panelMesh = engine::Primitives::Box(Vec3(0.05f, 0.34f, 0.5f));
    static const auto frameMesh = engine::Primitives::Box(Vec3(0.04f, 0.38f, 0.56f));
    static const auto armMesh = engine::Primitives::Cylinder(0.035f, 1.0f, 10);
    static const auto seamAcross = engine::Primitives::Box(Vec3(0.06f, 0.02f, 0.5f));
    static const auto seamAlong = engine::Primitives::Box(Vec3(0.06f, 0.34f, 0.02f));
    // The coin turns like a wheel on the body's x axis; the panels stay still around it.
    Object* wheel = w.CreateObject("Coin", &f.body->GetTransform());
    wheel->AddComponent<engine::MeshRenderer>(coinMesh, SpaceLooks::Gold());
    auto* spin = wheel->AddComponent<PlanetSpinner>();
    spin->axis = Vec3(1.0f, 0.0f, 0.0f);
    spin->degreesPerSecond = 160.0f;
    // Four panels in a cross in the coin's plane, each on a short arm.
    for (int i = 0; i < 4; ++i) {
        // Gives 45, 135, 225 and 315 degrees, a diagonal cross. Turning the arm about x swings its
        // local Y outwards, so the parts below need only a distance along Y.
        const float a = 90.0f * static_cast<float>(i) + 45.0f;
        Object* arm = w.CreateObject("Arm", &f.body->GetTransform());
        arm->GetTransform().SetLocalEulerAngles(Vec3(a, 0.0f, 0.0f));
        Object* strut = w.CreateObject("Strut", &arm->GetTransform());
        strut->GetTransform().SetLocalPosition(Vec3(0.0f, 0.55f, 0.0f));
        // The cylinder of length 1 shrinks to 0.3 and, centred at 0.55, spans 0.40 to 0.70. That
        // reaches into the coin's edge at 0.42 and the frame's inner edge at 0.86 - 0.19 = 0.67,
        // leaving no gap.
        strut->GetTransform().SetLocalScale(Vec3(1.0f, 0.3f, 1.0f));
        strut->AddComponent<engine::MeshRenderer>(armMesh, FrameMaterial());
        Object* rim = w.CreateObject("PanelFrame", &arm->GetTransform());
        rim->GetTransform().SetLocalPosition(Vec3(0.0f, 0.86f, 0.0f));
        rim->AddComponent<engine::MeshRenderer>(frameMesh, FrameMaterial());
        Object* panel = w.CreateObject("Panel", &rim->GetTransform());
        panel->AddComponent<engine::MeshRenderer>(panelMesh, PanelMaterial());
        // The cells' seams, catching the light on both faces.
        for (int k = 0; k < 3; ++k) {
            Object* seam = w.CreateObject("Seam", &panel->GetTransform());
            // The first seam crosses the middle of the panel; the other two run the other way, at
            // -0.125 and +0.125.
            const bool across = k == 0;
            seam->GetTransform().SetLocalPosition(
                across ? Vec3(0.0f) : Vec3(0.0f, 0.0f, (k == 1 ? -1.0f : 1.0f) * 0.125f));
            seam->AddComponent<engine::MeshRenderer>(across ? seamAcross : seamAlong, SeamMaterial());
        }
    }
    // Scales the coin and panels together: the frames' outer edge goes from 0.86 + 0.19 = 1.05 to
    // about 0.89. The hit animation shrinks the body from this scale to nothing.
    f.body->GetTransform().SetLocalScale(Vec3(0.85f));
    engine::ParticleSystem* burst =
        AddBurst(w, f.root, Color(1.0f, 0.9f, 0.45f, 1.0f), Color(1.0f, 0.7f, 0.2f, 1.0f));
    AddHitReaction(f, HitFeedback(f.root, "ka_ching"), burst, PayCoins);
    return f.root;
}

Object* BuildStarSatellite(World& w) {
    const Frame f = BuildFrame(w, "StarSatellite", Color(1.0f, 0.92f, 0.55f, 0.55f));
    f.satellite->satelliteType = game::SatelliteType::Star;
    f.satellite->Speed = 1.2f;
    static const auto starMesh = SpaceLooks::Star(0.62f, 0.3f);
    Object* star = w.CreateObject("Star", &f.body->GetTransform());
    star->AddComponent<engine::MeshRenderer>(starMesh, SpaceLooks::StarGold());
    auto* spin = star->AddComponent<PlanetSpinner>();
    spin->axis = Vec3(1.0f, 0.0f, 0.0f);
    spin->degreesPerSecond = 90.0f;
    // A soft glow that breathes around the star.
    Object* glow = w.CreateObject("Glow", &f.body->GetTransform());
    auto* ps = glow->AddComponent<engine::ParticleSystem>();
    ps->SetSharedMaterial(GlowMaterial());
    ps->duration = 1.0f;
    ps->looping = true;
    // At 7 a second and at most 0.9 seconds of life, about 6 puffs overlap at a time, well under
    // the cap of 12.
    ps->rateOverTime = 7.0f;
    ps->startLifetime = {0.6f, 0.9f};
    ps->startSpeed = {0.0f, 0.0f};
    ps->startSize = {1.1f, 1.4f};
    ps->startColor = {Color(1.0f, 0.85f, 0.35f, 0.22f), Color(1.0f, 0.95f, 0.6f, 0.16f)};
    ps->colorOverLifetimeEnd = Color(1.0f, 1.0f, 1.0f, 0.0f);
    ps->sizeOverLifetimeEnd = 1.3f;
    ps->shape.type = engine::ParticleSystem::ShapeType::Point;
    // Local, unlike the burst: the glow has to travel with the star instead of trailing behind it.
    ps->simulationSpace = engine::ParticleSystem::SimulationSpace::Local;
    ps->maxParticles = 12;
    engine::ParticleSystem* burst =
        AddBurst(w, f.root, Color(1.0f, 1.0f, 0.8f, 1.0f), Color(1.0f, 0.85f, 0.3f, 1.0f));
    // The star's reward is only an event. What follows from it is up to whoever listens on the
    // channel, and with no listener the hit still plays its animation and sound.
    AddHitReaction(f, HitFeedback(f.root, "star_chime"), burst,
                   [] { SatelliteTemplates::StarHitChannel()->Raise(); });
    return f.root;
}

}  // namespace

// One channel for the whole program, made on first use, so a listener can subscribe before any
// star satellite exists and hears the hits of all of them.
const std::shared_ptr<engine::EventChannel<>>& SatelliteTemplates::StarHitChannel() {
    static const auto channel = std::make_shared<engine::EventChannel<>>("starSatelliteHit");
    return channel;
}

// Needs the exact template name; anything else, an empty name included, gives no type rather than
// a default one.
std::optional<game::SatelliteType> SatelliteTemplates::TypeOf(std::string_view templateName) {
    if (templateName == kCoin) return game::SatelliteType::Coin;
    if (templateName == kStar) return game::SatelliteType::Star;
    return std::nullopt;
}

// The layer number is not needed here. The call makes sure the layers are named, and logs a
// missing one now rather than at the first satellite. Names already in the library are left as
// they are.
void SatelliteTemplates::Register(TemplateLibrary& library) {
    SatelliteLayer();
    if (!library.Has(kCoin)) library.Register(kCoin, BuildCoinSatellite);
    if (!library.Has(kStar)) library.Register(kStar, BuildStarSatellite);
}

// Needs the star to be registered first. The coin satellite gets no entry here.
void SatelliteTemplates::FillIndex(game::Index& index, const TemplateLibrary& library) {
    index.starActivateSatellite = library.Get(kStar);
}

}  // namespace content
