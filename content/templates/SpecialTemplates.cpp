/*
 * Builds the game's special objects in code: the bomb's blast, the colour bomb with its electric
 * line and level, and the propeller missile. Register hands a builder for each to the template
 * library, in order of need, because the colour bomb takes the line's template, the level takes
 * the colour bomb's, and the blast and missile take the hit effects'. A builder creates a root
 * object, hangs its visible pieces below it and wires game components to feedback players.
 * Callbacks that run later hold Refs and check them, since the object may be gone by then.
 */
#include "content/templates/SpecialTemplates.h"

#include <memory>

#include "content/templates/BlastLook.h"
#include "content/templates/ElectricLineAnimation.h"
#include "content/templates/HitEffects.h"
#include "content/templates/OneShotBurst.h"
#include "content/templates/PhysicsLayers.h"
#include "content/templates/PlanetSpinner.h"
#include "content/templates/RainbowShimmer.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/feedback/DestroyFeedback.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/feedback/HapticsFeedback.h"
#include "engine/feedback/InvokeFeedback.h"
#include "engine/feedback/ShakeFeedback.h"
#include "engine/feedback/SoundFeedback.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/TrailRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/kettlewick/AutoDestroy.h"
#include "game/shooting/BombExplosion.h"
#include "game/shooting/ColorBomb.h"
#include "game/shooting/ColorBombElectricLine.h"
#include "game/shooting/PropellerMissile.h"
#include "game/state/Index.h"

namespace content {

using engine::Color;
using engine::Material;
using engine::Object;
using engine::ParticleSystem;
using engine::Vec3;
using engine::World;

namespace {

// ---- materials ----

std::shared_ptr<Material> Glow(const char* name, const Color& color) {
    // Additive light adds to what is behind it, and with depth writing off a glow does not hide
    // things drawn after it. A new material is made per call, so callers can alter theirs, as the
    // rings do with culling.
    auto mat = Material::Create(engine::ShaderKind::Unlit);
    mat->name = name;
    mat->blend = engine::BlendMode::Additive;
    mat->renderQueue = engine::RenderQueue::Transparent;
    mat->depthWrite = false;
    mat->SetColor(color);
    return mat;
}

// The particle counterpart of Glow. It sets no colour, since the tint comes from the particle
// system's start and end colours.
std::shared_ptr<Material> GlowParticles(const char* name) {
    auto mat = Material::Create(engine::ShaderKind::Particles);
    mat->name = name;
    mat->blend = engine::BlendMode::Additive;
    return mat;
}

// Smoke is alpha blended because additive blending can only brighten, and dark grey puffs would
// turn into a faint glow. One material serves all the smoke.
std::shared_ptr<Material> SmokeParticles() {
    static const std::shared_ptr<Material> m = [] {
        auto mat = Material::Create(engine::ShaderKind::Particles);
        mat->name = "BlastSmoke";
        mat->blend = engine::BlendMode::Alpha;
        return mat;
    }();
    return m;
}

// The default emission is black, which adds no light of its own. Each call makes a new material,
// so builders that want to share one keep it in a static.
std::shared_ptr<Material> Glossy(const char* name, const Color& color,
                                 const Color& emission = Color(0, 0, 0, 1)) {
    auto mat = Material::Create(engine::ShaderKind::Lit);
    mat->name = name;
    mat->SetColor(color);
    mat->SetFloat("_Smoothness", 0.9f);
    mat->SetColor("_RimColor", Color(1.0f, 1.0f, 1.0f, 0.5f));
    mat->SetColor("_EmissionColor", emission);
    return mat;
}

// ---- small pieces ----

ParticleSystem* Burst(Object& o, const std::shared_ptr<Material>& material, int count, float duration) {
    // The duration passed in should be no shorter than the longest particle lifetime the caller
    // sets afterwards: the fire uses 0.9 for lives up to 0.9 seconds, and the embers 1.4 for lives
    // up to 1.3.
    ParticleSystem* ps = OneShotBurst(o, material, count);
    ps->duration = duration;
    return ps;
}

// Adds a new player holding a sound step, plus a haptic step when a pattern is named. It does not
// start the player: the caller sets playOnStart, plays it from an event or hands it to a game
// component, and may add more steps first.
engine::FeedbackPlayer* Sound(Object* o, const char* clip, float volume, const char* haptic = nullptr) {
    auto* player = o->AddComponent<engine::FeedbackPlayer>();
    auto* sound = player->AddStep<engine::SoundFeedback>();
    sound->clip = clip;
    sound->volume = volume;
    if (haptic) player->AddStep<engine::HapticsFeedback>()->pattern = haptic;
    return player;
}

// ---- the bomb's blast ----

Object* BuildBombExplosion(World& w, const engine::Template& sparkle) {
    Object* o = w.CreateObject("BombExplosion");
    auto* explosion = o->AddComponent<game::BombExplosion>();
    (void)explosion;

    // A white-hot flash and a shock ring that races out to the blast's radius.
    auto* look = o->AddComponent<BlastLook>();
    // The flash and the ring get materials of their own, made in this call. BlastLook receives the
    // objects and the same materials their renderers use, so it can drive both.
    Object* flash = w.CreateObject("Flash", &o->GetTransform());
    auto flashMaterial = Glow("BlastFlash", Color(1.0f, 0.95f, 0.8f, 0.9f));
    flash->AddComponent<engine::MeshRenderer>(engine::Primitives::Icosphere(2, 0.5f), flashMaterial);
    Object* ring = w.CreateObject("ShockRing", &o->GetTransform());
    auto ringMaterial = Glow("BlastRing", Color(1.0f, 0.75f, 0.35f, 0.85f));
    // Both sides are drawn, so the ring does not vanish when it is seen from behind.
    ringMaterial->cull = engine::CullMode::Off;
    ring->AddComponent<engine::MeshRenderer>(
        engine::Primitives::Ring(0.86f, 1.0f, 0.0f, 2.0f * engine::kPi, 72), ringMaterial);
    look->flash = flash;
    look->ring = ring;
    look->flashMaterial = flashMaterial;
    look->ringMaterial = ringMaterial;

    // Fire thrown out in every direction, embers and debris falling after, and smoke that lingers.
    Object* fire = w.CreateObject("Fire", &o->GetTransform());
    // Flames leave fast and the drag soon slows them, which keeps the fireball compact. They turn
    // from pale yellow or orange to a fully transparent red, so they fade out instead of popping.
    ParticleSystem* flames = Burst(*fire, GlowParticles("BlastFire"), 70, 0.9f);
    flames->startLifetime = {0.45f, 0.9f};
    flames->startSpeed = {5.0f, 15.0f};
    flames->startSize = {0.9f, 2.0f};
    flames->startColor = {Color(1.0f, 0.95f, 0.7f, 1.0f), Color(1.0f, 0.5f, 0.15f, 1.0f)};
    flames->colorOverLifetimeEnd = Color(0.8f, 0.2f, 0.05f, 0.0f);
    flames->sizeOverLifetimeEnd = 0.3f;
    flames->drag = 3.0f;
    flames->shape.type = ParticleSystem::ShapeType::Sphere;
    flames->shape.radius = 0.5f;

    // Embers are smaller and faster than the flames, with less drag and a strong pull of gravity,
    // so they fly clear of the fire and arc down.
    Object* embers = w.CreateObject("Embers", &o->GetTransform());
    ParticleSystem* sparks = Burst(*embers, GlowParticles("BlastEmbers"), 30, 1.4f);
    sparks->startLifetime = {0.6f, 1.3f};
    sparks->startSpeed = {8.0f, 16.0f};
    sparks->startSize = {0.08f, 0.18f};
    sparks->startColor = {Color(1.0f, 0.9f, 0.6f, 1.0f), Color(1.0f, 0.6f, 0.2f, 1.0f)};
    sparks->colorOverLifetimeEnd = Color(1.0f, 0.3f, 0.1f, 0.0f);
    sparks->gravityModifier = 0.8f;
    sparks->drag = 1.2f;
    sparks->shape.type = ParticleSystem::ShapeType::Sphere;
    sparks->shape.radius = 0.3f;

    // The smoke lives longest, up to 1.8 seconds. Its slightly negative gravity makes it drift
    // upwards, and its end size above 1 lets it spread as it fades, where the flames shrink.
    Object* smoke = w.CreateObject("Smoke", &o->GetTransform());
    ParticleSystem* puff = Burst(*smoke, SmokeParticles(), 14, 1.8f);
    puff->startLifetime = {1.0f, 1.8f};
    puff->startSpeed = {1.0f, 3.0f};
    puff->startSize = {1.2f, 2.2f};
    puff->startColor = {Color(0.35f, 0.33f, 0.32f, 0.65f), Color(0.5f, 0.48f, 0.46f, 0.5f)};
    puff->colorOverLifetimeEnd = Color(1.0f, 1.0f, 1.0f, 0.0f);
    puff->sizeOverLifetimeEnd = 2.2f;
    puff->drag = 1.5f;
    puff->gravityModifier = -0.05f;
    puff->shape.type = ParticleSystem::ShapeType::Sphere;
    puff->shape.radius = 1.0f;

    // The boom, felt in the hand and in the camera.
    auto* feedback = Sound(o, "boom", 1.0f, "heavy");
    // The blast needs no one to trigger it: creating the object is enough to start the sound, the
    // haptic and the steps added below.
    feedback->playOnStart = true;
    // The camera is looked up when the builder runs. With no main camera the shake step is left
    // out and the rest of the blast still plays.
    if (engine::Camera* camera = engine::Camera::Main()) {
        auto* shake = feedback->AddStep<engine::ShakeFeedback>();
        shake->target = &camera->GetObject();
        shake->mode = engine::ShakeFeedback::Mode::Rotation;
        shake->strength = Vec3(1.6f, 1.6f, 0.8f);
        shake->duration = 0.4f;
    }
    // An empty sparkle template just means no glitter step.
    if (sparkle) {
        // A last glitter where the blast was centred.
        auto* glitter = feedback->AddStep<engine::InvokeFeedback>();
        glitter->initialDelay = 0.05f;
        // The step fires after a delay, so the listener holds a Ref and does nothing if the blast
        // has already gone.
        engine::Ref<Object> self(o);
        // The glitter is created at the blast's position but not as its child, so removing the
        // blast does not cut it short.
        glitter->callbacks.AddListener([self, sparkle] {
            if (Object* me = self.Get()) me->GetWorld().Instantiate(sparkle, me->GetTransform().Position());
        });
    }
    // This limits the life of the whole object, children included. If an effect above is made
    // longer, check that the limit still covers it; the smoke's 1.8 seconds is the longest now.
    o->AddComponent<Kettlewick::AutoDestroy>()->maxLifeSeconds = SpecialTemplates::kBlastLifetime;
    return o;
}

// ---- the colour bomb and its line ----

Object* BuildElectricLine(World& w) {
    Object* o = w.CreateObject("ElectricLine");
    auto* line = o->AddComponent<game::ColorBombElectricLine>();
    // The line's far end is an object of its own, so it can be placed apart from the root.
    Object* end = w.CreateObject("Target", &o->GetTransform());
    line->target = end;

    auto* lr = o->AddComponent<engine::LineRenderer>();
    // One material serves all electric lines. It takes its colour from the vertices, so the tint
    // of a line belongs to its renderer and not to this material.
    static const std::shared_ptr<Material> lineMaterial = [] {
        auto mat = Material::Create(engine::ShaderKind::VertexColor);
        mat->name = "ElectricLine";
        mat->blend = engine::BlendMode::Additive;
        mat->renderQueue = engine::RenderQueue::Transparent;
        mat->depthWrite = false;
        return mat;
    }();
    lr->SetSharedMaterial(lineMaterial);
    // Points are given in world coordinates, because the line joins two places that do not move
    // with this object's transform.
    lr->useWorldSpace = true;
    lr->startWidth = 0.4f;
    lr->endWidth = 0.55f;

    // A spray of sparks where the line strikes.
    Object* sparks = w.CreateObject("StrikeSparks", &o->GetTransform());
    ParticleSystem* ps = Burst(*sparks, GlowParticles("ElectricSparks"), 24, 0.5f);
    // The sparks must wait for the line to strike, so they do not start with the object. The
    // animation below receives them as strikeSparks.
    ps->playOnEnable = false;
    ps->startLifetime = {0.2f, 0.45f};
    ps->startSpeed = {3.0f, 8.0f};
    ps->startSize = {0.08f, 0.2f};
    ps->startColor = {Color(0.7f, 1.0f, 1.0f, 1.0f), Color(0.4f, 0.8f, 1.0f, 1.0f)};
    ps->colorOverLifetimeEnd = Color(1.0f, 1.0f, 1.0f, 0.0f);
    ps->drag = 2.0f;
    ps->shape.type = ParticleSystem::ShapeType::Sphere;
    ps->shape.radius = 0.3f;

    // Added after the line, the renderer and the sparks because it needs pointers to all three.
    auto* animation = o->AddComponent<ElectricLineAnimation>();
    animation->line = line;
    animation->renderer = lr;
    animation->strikeSparks = ps;
    // These two are built once and shared by all lines, so a bomb that sends out many lines does
    // not create a pair for each.
    static const std::shared_ptr<Material> electrified =
        Glossy("Electrified", Color(0.75f, 0.95f, 1.0f, 1.0f), Color(0.35f, 0.75f, 0.95f, 1.0f));
    static const std::shared_ptr<Material> electrifiedBubble =
        Glossy("ElectrifiedBubble", Color(0.85f, 1.0f, 1.0f, 1.0f), Color(0.5f, 0.9f, 1.0f, 1.0f));
    animation->electrified = electrified;
    animation->electrifiedBubble = electrifiedBubble;

    auto* zap = Sound(o, "zap", 0.8f, "light");
    // The sound belongs to the line, so each line made gives its own zap as it appears.
    zap->playOnStart = true;
    return o;
}

// The layers are applied before the layer is looked up by name. If the name is still unknown, the
// lookup gives a negative number and the bomb falls back to the default layer instead of taking an
// invalid index.
Object* BuildColorBomb(World& w, const engine::Template& lineTemplate) {
    PhysicsLayers::Apply();
    Object* o = w.CreateObject("ColorBomb");
    const int layer = engine::Physics::LayerByName("ColorBomb");
    o->SetLayer(layer >= 0 ? layer : engine::Physics::kDefaultLayer);
    auto* trigger = o->AddComponent<engine::SphereCollider>();
    trigger->SetRadius(SpecialTemplates::kColorBombTriggerRadius);
    // As a trigger the sphere reports what enters it without pushing it away.
    trigger->SetTrigger(true);

    Object* body = w.CreateObject("Orb", &o->GetTransform());
    body->AddComponent<engine::MeshRenderer>(
        engine::Primitives::Icosphere(3, 0.55f),
        Glossy("ColorBombOrb", Color(0.35f, 0.9f, 1.0f, 1.0f), Color(0.15f, 0.55f, 0.8f, 1.0f)));
    // The halo is a larger shell, radius 0.85 round the orb's 0.55. Being additive and faint, it
    // lets the orb show through.
    Object* halo = w.CreateObject("Halo", &o->GetTransform());
    halo->AddComponent<engine::MeshRenderer>(engine::Primitives::Icosphere(2, 0.85f),
                                             Glow("ColorBombHalo", Color(0.2f, 0.6f, 1.0f, 0.25f)));
    // Two rings of light orbiting it at an angle, and sparks crackling off.
    for (int i = 0; i < 2; ++i) {
        // The tilt sits on a parent object so that the ring can spin about its own z axis and stay
        // in its tilted plane. The two parents are turned to 40 and 140 degrees, so the rings
        // cross.
        Object* tilt = w.CreateObject("RingTilt", &o->GetTransform());
        tilt->GetTransform().SetLocalEulerAngles(Vec3(70.0f, 40.0f + 100.0f * static_cast<float>(i), 0.0f));
        Object* ring = w.CreateObject("SparkRing", &tilt->GetTransform());
        auto ringMaterial = Glow("ColorBombRing", Color(0.6f, 1.0f, 1.0f, 0.8f));
        ringMaterial->cull = engine::CullMode::Off;
        // The arc spans 4.4 radians, about 252 degrees. The gap is what makes the spin visible,
        // since a closed ring would look still.
        ring->AddComponent<engine::MeshRenderer>(engine::Primitives::Ring(0.78f, 0.84f, 0.0f, 4.4f, 48),
                                                 ringMaterial);
        auto* spin = ring->AddComponent<PlanetSpinner>();
        spin->axis = Vec3(0.0f, 0.0f, 1.0f);
        // Opposite directions and unequal speeds, about 1.6 and 2.3 seconds a turn, keep the pair
        // from looking like one rigid piece.
        spin->degreesPerSecond = i == 0 ? 220.0f : -160.0f;
    }
    Object* crackle = w.CreateObject("Crackle", &o->GetTransform());
    // Unlike the bursts, this system emits steadily. At 14 a second and lives of at most 0.35
    // seconds about five sparks are alive at once, far below the cap of 40.
    auto* sparks = crackle->AddComponent<ParticleSystem>();
    sparks->SetSharedMaterial(GlowParticles("ColorBombSparks"));
    sparks->rateOverTime = 14.0f;
    sparks->startLifetime = {0.15f, 0.35f};
    sparks->startSpeed = {1.5f, 3.0f};
    sparks->startSize = {0.06f, 0.14f};
    sparks->startColor = {Color(0.8f, 1.0f, 1.0f, 1.0f), Color(0.4f, 0.85f, 1.0f, 1.0f)};
    sparks->colorOverLifetimeEnd = Color(1.0f, 1.0f, 1.0f, 0.0f);
    sparks->shape.type = ParticleSystem::ShapeType::Sphere;
    sparks->shape.radius = 0.6f;
    sparks->shape.emitFromSurface = true;
    // In world space, sparks already thrown stay where they are when the bomb moves, instead of
    // being dragged along.
    sparks->simulationSpace = ParticleSystem::SimulationSpace::World;
    sparks->maxParticles = 40;

    auto* bomb = o->AddComponent<game::ColorBomb>();
    bomb->colorBombElectricLineTemplate = lineTemplate;
    auto* zap = Sound(o, "zap", 1.0f, "medium");
    // This player has no playOnStart; it sounds when the bomb is hit. The Ref guards against the
    // player being gone by the time the event fires.
    engine::Ref<engine::FeedbackPlayer> onHit(zap);
    bomb->onHit.AddListener([onHit] {
        if (engine::FeedbackPlayer* f = onHit.Get()) f->Play(f->GetTransform().Position());
    });
    // Its work done, it shrinks away.
    engine::Ref<Object> self(o);
    // The bomb outlives its lines and goes only after the last has finished.
    bomb->onAllLinesFinished.AddListener([self] {
        Object* me = self.Get();
        if (!me) return;
        // The InBack ease swells the bomb a little before it shrinks to nothing. The Ref is
        // checked again on completion, because something else may destroy the bomb during the 0.4
        // seconds.
        engine::Tweens::Scale(me->GetTransform(), 0.0f, 0.4f)
            .SetEase(engine::Ease::InBack)
            .OnComplete([self] {
                if (Object* gone = self.Get()) gone->GetWorld().Destroy(gone);
            });
    });
    return o;
}

// The level template: a colour bomb hung where the camera will want it.
Object* BuildColorBombLevel(World& w, const engine::Template& colorBomb) {
    Object* o = w.CreateObject("ColorBombLevel");
    // Without a template or an instance the level object is still returned, empty and with a
    // warning, so the caller gets a valid object either way.
    Object* bomb = colorBomb ? w.Instantiate(colorBomb, &o->GetTransform()) : nullptr;
    if (!bomb) {
        engine::Log::Warning("tut.colorBomb: there is no colour bomb template");
        return o;
    }
    if (auto* b = bomb->GetComponent<game::ColorBomb>()) {
        // The offset is set even when there is no main camera; in that case just the starting
        // position is left as it was.
        b->positionOffset = SpecialTemplates::kColorBombOffset;
        // It starts where it will hang rather than drifting in from the planet's middle.
        if (engine::Camera* camera = engine::Camera::Main())
            bomb->GetTransform().SetPosition(camera->GetTransform().Position() + b->positionOffset);
    }
    return o;
}

// ---- the propeller missile ----

Object* BuildMissile(World& w, const engine::Template& pop, const engine::Template& puff) {
    Object* o = w.CreateObject("PropellerMissile");
    auto* missile = o->AddComponent<game::PropellerMissile>();

    Object* ball = w.CreateObject("Ball", &o->GetTransform());
    // The mesh and the materials are statics shared by all missiles, so launching many does not
    // build them again. Changing one of them changes every missile that uses it.
    static const std::shared_ptr<engine::Mesh> ballMesh =
        engine::Primitives::Icosphere(2, SpecialTemplates::kMissileRadius);
    static const std::shared_ptr<Material> ballMaterial = Glossy("MissileBall", Color::White());
    static const std::shared_ptr<Material> rainbow =
        Glossy("MissileRainbow", Color(1.0f, 0.4f, 0.7f, 1.0f), Color(0.4f, 0.2f, 0.3f, 1.0f));
    auto* renderer = ball->AddComponent<engine::MeshRenderer>(ballMesh, ballMaterial);
    missile->ballRenderer = renderer;
    missile->ballMaterial = ballMaterial;
    missile->rainbowMaterial = rainbow;
    // The shimmer is given the same material the missile holds as rainbowMaterial. Keep the two
    // the same, or the shimmer would work on a material the ball never wears.
    o->AddComponent<RainbowShimmer>()->material = rainbow;

    // A red hub on top with two golden blades spinning flat out.
    static const std::shared_ptr<Material> hubMaterial = Glossy("MissileHub", Color(0.9f, 0.3f, 0.25f, 1.0f));
    static const std::shared_ptr<Material> bladeMaterial =
        Glossy("MissileBlade", Color(0.95f, 0.78f, 0.2f, 1.0f));
    Object* hub = w.CreateObject("Propeller", &o->GetTransform());
    // Measured from the ball's radius, so the hub stays on top if the missile's size changes.
    hub->GetTransform().SetLocalPosition(Vec3(0.0f, SpecialTemplates::kMissileRadius + 0.05f, 0.0f));
    hub->AddComponent<engine::MeshRenderer>(engine::Primitives::Cylinder(0.05f, 0.12f, 10), hubMaterial);
    // Only the hub has a spinner; the blades are its children and turn with it.
    auto* spin = hub->AddComponent<PlanetSpinner>();
    spin->axis = Vec3(0.0f, 1.0f, 0.0f);
    spin->degreesPerSecond = SpecialTemplates::kPropellerDegreesPerSecond;
    for (int i = 0; i < 2; ++i) {
        Object* blade = w.CreateObject("Blade", &hub->GetTransform());
        blade->GetTransform().SetLocalPosition(Vec3(0.0f, 0.05f, 0.0f));
        // The second blade is turned 90 degrees from the first, so they form a cross. The 8
        // degrees give each a slight pitch.
        blade->GetTransform().SetLocalEulerAngles(Vec3(8.0f, 90.0f * static_cast<float>(i), 0.0f));
        blade->AddComponent<engine::MeshRenderer>(engine::Primitives::Box(Vec3(0.75f, 0.02f, 0.11f)),
                                                  bladeMaterial);
    }

    auto* trail = o->AddComponent<engine::TrailRenderer>();
    static const std::shared_ptr<Material> trailMaterial = [] {
        auto mat = Material::Create(engine::ShaderKind::VertexColor);
        mat->name = "MissileTrail";
        mat->blend = engine::BlendMode::Additive;
        mat->renderQueue = engine::RenderQueue::Transparent;
        return mat;
    }();
    trail->SetSharedMaterial(trailMaterial);
    // The trail covers the last 0.3 seconds of flight and tapers to zero width and zero alpha, so
    // its tail has no visible end.
    trail->time = 0.3f;
    trail->startWidth = 0.22f;
    trail->endWidth = 0.0f;
    trail->startColor = Color(1.0f, 1.0f, 1.0f, 0.7f);
    trail->endColor = Color(0.6f, 0.8f, 1.0f, 0.0f);

    // Take-off and dive sounds; the hit and the pop each leave their burst and remove the missile.
    Object* feedback = w.CreateObject("Feedback", &o->GetTransform());
    // Both players sit on the same object, so the missile keeps a pointer to each; looking one up
    // by component type could not tell them apart.
    missile->flyToCameraFeedback = Sound(feedback, "whirr", 0.6f);
    missile->flyToTargetFeedback = Sound(feedback, "whoosh", 0.7f);
    engine::Ref<Object> self(o);
    // Capturing w and feedback by reference is fine because this lambda is called only below,
    // before the function returns. The listener inside it runs much later, so it copies the Ref
    // and the template.
    auto ending = [&w, &feedback, self](const char* name, const char* clip, float volume, const char* haptic,
                                        const engine::Template& burst) {
        Object* holder = w.CreateObject(name, &feedback->GetTransform());
        auto* player = Sound(holder, clip, volume, haptic);
        // With an empty burst template the ending still plays its sound and removes the missile.
        if (burst) {
            auto* leave = player->AddStep<engine::InvokeFeedback>();
            leave->callbacks.AddListener([self, burst] {
                if (Object* me = self.Get()) me->GetWorld().Instantiate(burst, me->GetTransform().Position());
            });
        }
        // Added after the burst step, which needs the missile alive to read its position; once the
        // missile is gone its Ref yields null and no burst appears. The target is the missile's
        // root, so the feedback objects go with it.
        player->AddStep<engine::DestroyFeedback>()->target = self;
        return player;
    };
    // A hit pops with a haptic. A missile that finds no target fizzles without one and leaves the
    // wrong-hit puff instead.
    missile->hitFeedback = ending("Hit", "pop", 1.0f, "medium", pop);
    missile->noTargetFeedback = ending("NoTarget", "fizzle", 0.7f, nullptr, puff);
    return o;
}

}  // namespace

// Order matters here. The hit effects come first so that pop and puff can be fetched, and the
// builders copy the templates they need into their captures. A name that is already registered is
// kept, so calling this again does not replace a template.
void SpecialTemplates::Register(TemplateLibrary& library) {
    HitEffects::Register(library);
    const engine::Template pop = library.Get(HitEffects::kPop);
    const engine::Template puff = library.Get(HitEffects::kWrongHit);
    if (!library.Has(kBombExplosion))
        library.Register(kBombExplosion, [pop](World& w) { return BuildBombExplosion(w, pop); });
    if (!library.Has(kElectricLine)) library.Register(kElectricLine, BuildElectricLine);
    // Fetched by name after the check, so the colour bomb uses whichever line the library holds,
    // including one registered earlier by someone else. The level gets its colour bomb the same
    // way.
    const engine::Template line = library.Get(kElectricLine);
    if (!library.Has(kColorBomb))
        library.Register(kColorBomb, [line](World& w) { return BuildColorBomb(w, line); });
    const engine::Template colorBomb = library.Get(kColorBomb);
    if (!library.Has(kColorBombLevel))
        library.Register(kColorBombLevel,
                         [colorBomb](World& w) { return BuildColorBombLevel(w, colorBomb); });
    if (!library.Has(kMissile))
        library.Register(kMissile, [pop, puff](World& w) { return BuildMissile(w, pop, puff); });
    // The planet launches missiles and shield parts meet bombs through hooks the missiles and the
    // blast connect; connected here too, so that they hold before the first one is made.
    game::PropellerMissile::ConnectPlanet();
    game::BombExplosion::ConnectShieldParts();
}

// Fields whose template is not registered keep their present value. Call this after Register, or
// there may be nothing to fill in.
void SpecialTemplates::FillIndex(game::Index& index, const TemplateLibrary& library) {
    if (library.Has(kMissile)) index.propellerMissile = library.Get(kMissile);
    if (library.Has(kColorBomb)) index.colorBombTemplate = library.Get(kColorBomb);
}

}  // namespace content
