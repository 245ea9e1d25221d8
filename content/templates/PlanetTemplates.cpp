/*
 * Holds the recipes for the planet's objects and registers them in the template library under
 * fixed names. Register has to come first, because FillIndex and the two bubble lists fetch the
 * templates back by those names. Meshes and materials are made once and shared by the objects
 * built from them, so a change to a shared material shows on all its users. The rotation patterns
 * come from one table, which feeds both their registration and the list of their names. What a
 * rock does when it breaks or drops is attached as listeners while it is built and runs much
 * later.
 */
#include "content/templates/PlanetTemplates.h"

#include <memory>

#include <glm/gtx/quaternion.hpp>

#include "content/templates/PhysicsLayers.h"
#include "content/templates/PlanetMeshes.h"
#include "content/templates/PlanetPopIn.h"
#include "content/templates/PlanetSpinner.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "game/planet/AuthoredRotation.h"
#include "game/planet/BubbleRock.h"
#include "game/planet/Core.h"
#include "game/planet/LevelRotationPattern.h"
#include "game/state/Index.h"

namespace content {

using engine::Color;
using engine::Material;
using engine::Object;
using engine::Vec3;
using engine::World;

namespace {

// ---- looks ----

// Glossy candy: a bright highlight, a soft white rim; each zone tints its own copy.
std::shared_ptr<Material> BubbleMaterial() {
    // A function-local static: the material is made on the first call and later calls return the
    // same one. The const protects the pointer, not the material, so setting a colour on the
    // result would change it for everyone holding it.
    static const std::shared_ptr<Material> m = [] {
        auto mat = Material::Create(engine::ShaderKind::Lit);
        mat->name = "Bubble";
        mat->SetColor(Color::White());
        mat->SetFloat("_Smoothness", 0.82f);
        mat->SetColor("_RimColor", Color(1.0f, 1.0f, 1.0f, 0.45f));
        mat->SetFloat("_RimPower", 2.6f);
        return mat;
    }();
    return m;
}

std::shared_ptr<Material> CoreMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto mat = Material::Create(engine::ShaderKind::Lit);
        mat->name = "Core";
        // The base colour is lit by the scene, while the emission set below is added whatever the
        // light, so the core still shows on its dark side.
        mat->SetColor(Color(1.0f, 0.76f, 0.26f, 1.0f));
        // A warm glow of its own, low enough that the facets still catch the light.
        mat->SetColor("_EmissionColor", Color(0.85f, 0.45f, 0.08f, 1.0f));
        mat->SetFloat("_Smoothness", 0.9f);
        mat->SetColor("_RimColor", Color(1.0f, 0.9f, 0.55f, 0.9f));
        mat->SetFloat("_RimPower", 2.0f);
        return mat;
    }();
    return m;
}

// A soft fresnel glow: black where it faces the camera, warm light toward its rim, added on top.
std::shared_ptr<Material> HaloMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto mat = Material::Create(engine::ShaderKind::Lit);
        mat->name = "CoreHalo";
        // Additive blending adds whatever the shader outputs, so a black base colour and no
        // smoothness leave the rim as the main thing that shows.
        mat->SetColor(Color::Black());
        mat->SetFloat("_Smoothness", 0.0f);
        mat->SetColor("_RimColor", Color(1.0f, 0.7f, 0.25f, 1.0f));
        mat->SetFloat("_RimPower", 2.2f);
        // Drawn after the opaque objects, so the core is already there to be added to. Without
        // depth writes the shell does not hide transparent things drawn behind it later.
        mat->renderQueue = engine::RenderQueue::Transparent;
        mat->blend = engine::BlendMode::Additive;
        mat->depthWrite = false;
        return mat;
    }();
    return m;
}

std::shared_ptr<Material> RockMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto mat = Material::Create(engine::ShaderKind::Lit);
        mat->name = "Rock";
        mat->SetColor(Color(0.55f, 0.48f, 0.42f, 1.0f));
        // Far duller than the bubbles' 0.82, which sets stone apart from candy at a glance.
        mat->SetFloat("_Smoothness", 0.12f);
        mat->SetColor("_RimColor", Color(1.0f, 0.93f, 0.85f, 0.2f));
        return mat;
    }();
    return m;
}

std::shared_ptr<Material> PropellerMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto mat = Material::Create(engine::ShaderKind::Lit);
        mat->name = "Propeller";
        mat->SetColor(Color(1.0f, 0.95f, 0.72f, 1.0f));
        mat->SetColor("_EmissionColor", Color(0.25f, 0.2f, 0.05f, 1.0f));
        mat->SetFloat("_Smoothness", 0.7f);
        return mat;
    }();
    return m;
}

std::shared_ptr<Material> SparkMaterial() {
    static const std::shared_ptr<Material> m = [] {
        // The material sets no colour of its own; the start colours of each particle system supply
        // the tint, which lets the sparks and the flash of the hit effect share it.
        auto mat = Material::Create(engine::ShaderKind::Particles);
        mat->name = "HitSpark";
        mat->blend = engine::BlendMode::Additive;
        return mat;
    }();
    return m;
}

// ---- templates ----

Object* BuildBubble(World& world, const std::shared_ptr<engine::Mesh>& mesh) {
    Object* o = world.CreateObject("Bubble");
    o->AddComponent<engine::MeshRenderer>(mesh, BubbleMaterial());
    // Smaller than the drawn radius of 0.5. The zone search relies on this value, so fitting the
    // collider to the mesh would change which bubbles count as neighbours.
    o->AddComponent<engine::SphereCollider>()->SetRadius(PlanetTemplates::kBubbleColliderRadius);
    return o;
}

Object* BuildCore(World& world) {
    static const auto mesh = PlanetMeshes::Core();
    static const auto halo = PlanetMeshes::Halo();
    Object* o = world.CreateObject("Core");
    // First, so that its creation hook hides the core before anything else wakes up.
    o->AddComponent<game::Core>();
    auto* trigger = o->AddComponent<engine::SphereCollider>();
    // Matches the radius of the core's mesh, so the trigger begins where the gem is seen to begin.
    // As a trigger it reports contact without pushing anything back.
    trigger->SetRadius(0.5f);
    trigger->SetTrigger(true);
    o->AddComponent<engine::MeshRenderer>(mesh, CoreMaterial());
    auto* spin = o->AddComponent<PlanetSpinner>();
    // Normalised because PlanetSpinner hands the axis straight to AngleAxis. At 24 degrees per
    // second a full turn takes 15 seconds.
    spin->axis = glm::normalize(Vec3(0.25f, 1.0f, 0.1f));
    spin->degreesPerSecond = 24.0f;
    o->AddComponent<PlanetPopIn>()->duration = 0.6f;
    // A child of the core, so it turns with it and grows with it during the pop-in, with no
    // animation of its own.
    Object* glow = world.CreateObject("Halo", &o->GetTransform());
    glow->AddComponent<engine::MeshRenderer>(halo, HaloMaterial());
    return o;
}

Object* BuildRock(World& world) {
    // All four shapes are made on the first build of a rock and then shared by the later ones.
    static const std::shared_ptr<engine::Mesh> variants[] = {PlanetMeshes::Rock(0), PlanetMeshes::Rock(1),
                                                             PlanetMeshes::Rock(2), PlanetMeshes::Rock(3)};
    // Neighbouring rocks take turns through the shapes: no draw from any random generator.
    static unsigned next = 0;
    Object* o = world.CreateObject("Rock");
    // Successive builds get shapes 0, 1, 2, 3, 0 and so on. The counter is never reset, so the
    // shape a level starts with depends on how many rocks were built before it. Wrapping past the
    // largest unsigned value keeps the sequence, since that range is a multiple of four.
    o->AddComponent<engine::MeshRenderer>(variants[next++ % 4], RockMaterial());
    auto* rock = o->AddComponent<game::BubbleRock>();
    // The listeners below run long after this function returns, when the rock may already be
    // destroyed. They hold a Ref and test what it yields rather than keeping a raw pointer.
    engine::Ref<Object> self(o);
    rock->onBreak.AddListener(
        [self] {
            Object* r = self.Get();
            if (!r) return;
            // A short puff of grit where the rock was, then it is gone.
            World& w = r->GetWorld();
            // Made without a parent, because as a child of the rock it would be destroyed along
            // with it a few lines down.
            Object* grit = w.CreateObject("RockGrit");
            grit->GetTransform().SetPosition(r->GetTransform().Position());
            auto* ps = grit->AddComponent<engine::ParticleSystem>();
            ps->looping = false;
            ps->duration = 0.5f;
            // No steady stream: the burst below is the only source of specks.
            ps->rateOverTime = 0.0f;
            ps->bursts = {engine::ParticleSystem::Burst{0.0f, 8, 1, 0.01f}};
            ps->startLifetime = {0.3f, 0.55f};
            ps->startSpeed = {1.5f, 3.0f};
            ps->startSize = {0.08f, 0.16f};
            ps->startColor = {Color(0.62f, 0.55f, 0.48f, 1.0f), Color(0.4f, 0.35f, 0.3f, 1.0f)};
            ps->colorOverLifetimeEnd = Color(1, 1, 1, 0);
            ps->gravityModifier = 0.6f;
            ps->shape.type = engine::ParticleSystem::ShapeType::Sphere;
            ps->shape.radius = 0.15f;
            ps->simulationSpace = engine::ParticleSystem::SimulationSpace::World;
            // The specks live at most 0.55 seconds, so one second lets the last of them fade
            // before their object goes.
            w.Destroy(grit, 1.0f);
            w.Destroy(r);
        },
        rock);
    rock->onDrop.AddListener(
        [self] {
            Object* r = self.Get();
            if (!r) return;
            // Off its bubble and away from the planet, shrinking as it falls.
            engine::Transform& t = r->GetTransform();
            // Detached before it is pushed, keeping its place in the world; otherwise it would go
            // on turning with the planet while it falls.
            t.SetParent(nullptr, true);
            auto* body = r->AddComponent<engine::RigidBody>();
            // The rock starts out touching its bubble and its neighbours. With collisions on it
            // would knock against them instead of leaving freely.
            body->SetDetectCollisions(false);
            // The position itself serves as the outward direction, which holds only while the
            // planet is centred on the world's origin. A rock at (0, 3, 4) has length 5 and gets
            // the impulse (0, 1.5, 2). One at the origin has no direction and is sent straight up.
            const Vec3 out = t.Position();
            const float len = std::sqrt(glm::dot(out, out));
            body->AddForce((len > 0.00001f ? out / len : Vec3(0, 1, 0)) * 2.5f, engine::ForceMode::Impulse);
            // The delay and the shrinking end after 0.3 + 1.0 = 1.3 seconds, just before the rock
            // is destroyed at 1.5. Lengthening the tween means moving that time too.
            engine::Tweens::Scale(t, 0.0f, 1.0f).SetDelay(0.3f).SetEase(engine::Ease::InQuad);
            r->GetWorld().Destroy(r, 1.5f);
        },
        rock);
    return o;
}

// The decoration is turned by (0, 90, 90) after facing outwards: its blades spin about the local
// axis that this turn points outwards.
Vec3 PropellerSpinAxis() {
    // We need the local axis that this turn carries onto +Z, the outward direction, so +Z is taken
    // back through the inverse. If the decoration's turn changes where it is placed, these angles
    // must change with it.
    const engine::Quat turn = engine::math::FromEuler(Vec3(0.0f, 90.0f, 90.0f));
    return glm::normalize(glm::inverse(turn) * Vec3(0.0f, 0.0f, 1.0f));
}

Object* BuildPropeller(World& world) {
    static const auto mesh = PlanetMeshes::Propeller();
    Object* o = world.CreateObject("PropellerDecoration");
    // The blades' offset is measured inside this scale, so it is divided by it: 0.58 / 0.85 is
    // about 0.682 locally and comes out as 0.58 again. Change the two 0.85 values together.
    o->GetTransform().SetLocalScale(Vec3(0.85f));
    Object* blades = world.CreateObject("Blades", &o->GetTransform());
    // The mesh spins about its own Y: stand it on the outward axis.
    const Vec3 axis = PropellerSpinAxis();
    // The shortest turn that takes +Y onto the spin axis. Any extra twist about that axis would
    // not matter, because the blades spin round it anyway.
    blades->GetTransform().SetLocalRotation(glm::rotation(Vec3(0.0f, 1.0f, 0.0f), axis));
    // On top of its bubble (radius 0.5), not inside it.
    blades->GetTransform().SetLocalPosition(axis * (0.58f / 0.85f));
    blades->AddComponent<engine::MeshRenderer>(mesh, PropellerMaterial());
    auto* spin = blades->AddComponent<PlanetSpinner>();
    // PlanetSpinner multiplies its step on the right of the current rotation, so this is the
    // blades' own Y after the turn above, not the parent's. At 720 degrees per second they go
    // round twice a second.
    spin->axis = Vec3(0.0f, 1.0f, 0.0f);
    spin->degreesPerSecond = 720.0f;
    return o;
}

Object* BuildHitEffect(World& world) {
    Object* o = world.CreateObject("BubbleHitEffect");
    // A quick burst of sparks...
    auto* sparks = o->AddComponent<engine::ParticleSystem>();
    sparks->SetSharedMaterial(SparkMaterial());
    sparks->duration = 0.35f;
    sparks->looping = false;
    // Both systems play when they are enabled, so switching a pooled copy on is enough to show the
    // effect again.
    sparks->playOnEnable = true;
    sparks->rateOverTime = 0.0f;
    sparks->bursts = {engine::ParticleSystem::Burst{0.0f, 10, 1, 0.01f}};
    sparks->startLifetime = {0.22f, 0.38f};
    sparks->startSpeed = {2.0f, 4.5f};
    sparks->startSize = {0.1f, 0.22f};
    sparks->startColor = {Color(1.0f, 1.0f, 1.0f, 1.0f), Color(1.0f, 0.94f, 0.75f, 1.0f)};
    sparks->colorOverLifetimeEnd = Color(1.0f, 1.0f, 1.0f, 0.0f);
    sparks->sizeOverLifetimeEnd = 0.3f;
    sparks->drag = 3.0f;
    sparks->shape.type = engine::ParticleSystem::ShapeType::Sphere;
    sparks->shape.radius = 0.1f;
    // Sparks already in flight keep their own course if the effect's object is moved.
    sparks->simulationSpace = engine::ParticleSystem::SimulationSpace::World;
    // Leaves some room above the burst of 10; a larger burst needs a larger cap.
    sparks->maxParticles = 16;
    // ...and one soft flash that swells and fades.
    Object* flashObject = world.CreateObject("Flash", &o->GetTransform());
    auto* flash = flashObject->AddComponent<engine::ParticleSystem>();
    flash->SetSharedMaterial(SparkMaterial());
    flash->duration = 0.3f;
    flash->looping = false;
    flash->playOnEnable = true;
    flash->rateOverTime = 0.0f;
    flash->bursts = {engine::ParticleSystem::Burst{0.0f, 1, 1, 0.01f}};
    // Equal ends leave no random spread, so the single flash looks the same at each hit. With no
    // speed and a point shape it stays exactly where the hit was.
    flash->startLifetime = {0.25f, 0.25f};
    flash->startSpeed = {0.0f, 0.0f};
    flash->startSize = {0.5f, 0.5f};
    flash->SetStartColor(Color(1.0f, 0.97f, 0.88f, 0.8f));
    flash->colorOverLifetimeEnd = Color(1.0f, 1.0f, 1.0f, 0.0f);
    flash->sizeOverLifetimeEnd = 3.0f;
    flash->shape.type = engine::ParticleSystem::ShapeType::Point;
    flash->maxParticles = 1;
    return o;
}

// ---- rotations ----

struct RotationEntry {
    // Serves as the template's name and as the entry in RotationPatternNames.
    const char* name;
    game::RotationDescription::Kind kind;
    // Degrees, added to the rotation the planet starts from, because BuildRotation marks each
    // pattern as relative.
    Vec3 angles;
    // Seconds for one pass, not for the whole pattern. The default covers 360 degrees in 80
    // seconds, or 4.5 per second; a Yoyo entry of 4 seconds needs 8 to swing out and back.
    float duration;
    // Entries that go through a whole 360 degrees use FastBeyond360; the swings that stay below it
    // use Fast.
    engine::RotateMode mode;
    // Linear keeps a full spin at one speed across the join between passes. The swings ease in and
    // out, so they slow down where they turn back.
    engine::Ease ease;
    // Incremental starts each pass where the last one ended, so a spin carries on; Yoyo runs the
    // pass backwards and returns to the start.
    engine::LoopType loopType;
};

// Slow, readable turns: the planet must stay aimable. Every pattern loops for ever.
const RotationEntry kRotations[] = {
    {PlanetTemplates::kDefaultRotation,
     game::RotationDescription::Kind::Rotate,
     {0, 360, 0},
     80.0f,
     engine::RotateMode::FastBeyond360,
     engine::Ease::Linear,
     engine::LoopType::Incremental},
    {"rot.spinY",
     game::RotationDescription::Kind::Rotate,
     {0, 360, 0},
     30.0f,
     engine::RotateMode::FastBeyond360,
     engine::Ease::Linear,
     engine::LoopType::Incremental},
    {"rot.spinYFast",
     game::RotationDescription::Kind::Rotate,
     {0, 360, 0},
     18.0f,
     engine::RotateMode::FastBeyond360,
     engine::Ease::Linear,
     engine::LoopType::Incremental},
    {"rot.spinX",
     game::RotationDescription::Kind::Rotate,
     {360, 0, 0},
     40.0f,
     engine::RotateMode::FastBeyond360,
     engine::Ease::Linear,
     engine::LoopType::Incremental},
    {"rot.diagonal",
     game::RotationDescription::Kind::Rotate,
     {360, 360, 0},
     45.0f,
     engine::RotateMode::FastBeyond360,
     engine::Ease::Linear,
     engine::LoopType::Incremental},
    {"rot.tiltWobble",
     game::RotationDescription::Kind::LocalRotate,
     {25, 0, 15},
     4.0f,
     engine::RotateMode::Fast,
     engine::Ease::InOutSine,
     engine::LoopType::Yoyo},
    {"rot.pingPong",
     game::RotationDescription::Kind::LocalRotate,
     {0, 120, 0},
     6.0f,
     engine::RotateMode::Fast,
     engine::Ease::InOutQuad,
     engine::LoopType::Yoyo},
};

Object* BuildRotation(World& world, const RotationEntry& entry) {
    Object* o = world.CreateObject("LevelRotationPattern");
    o->AddComponent<game::LevelRotationPattern>();
    // A reference into the component, so the assignments below fill its own description and
    // nothing has to be copied back.
    game::RotationDescription& d = o->AddComponent<game::AuthoredRotation>()->description;
    d.kind = entry.kind;
    d.endValue = entry.angles;
    d.duration = entry.duration;
    d.rotateMode = entry.mode;
    d.isRelative = true;
    d.easeType = entry.ease;
    // Minus one repeats without end, so the tween never completes by itself and has to be stopped
    // from outside.
    d.loops = -1;
    d.loopType = entry.loopType;
    // The patterns share one id, so the planet's turn can be found by it whichever pattern is in
    // use.
    d.id = "planetRotation";
    d.autoKill = true;
    return o;
}

// A name that is already taken keeps its builder. Register can therefore be called again, and a
// template registered earlier under one of these names wins over the one here.
void RegisterIfMissing(TemplateLibrary& library, const std::string& name, engine::Template::Builder builder) {
    if (!library.Has(name)) library.Register(name, std::move(builder));
}

}  // namespace

void PlanetTemplates::Register(TemplateLibrary& library) {
    // The bubble meshes are made here, once, rather than by the first level that needs them.
    RegisterIfMissing(library, kBubbleFine,
                      [mesh = PlanetMeshes::FineBubble()](World& w) { return BuildBubble(w, mesh); });
    // The builder's capture owns the mesh, which keeps it alive as long as the builder and lets
    // each bubble built from it share the same vertices.
    RegisterIfMissing(library, kBubbleMedium,
                      [mesh = PlanetMeshes::MediumBubble()](World& w) { return BuildBubble(w, mesh); });
    RegisterIfMissing(library, kBubbleCoarse,
                      [mesh = PlanetMeshes::CoarseBubble()](World& w) { return BuildBubble(w, mesh); });
    // Unlike the bubbles, these builders make their meshes on first use, through statics inside
    // the functions.
    RegisterIfMissing(library, kCore, BuildCore);
    RegisterIfMissing(library, kRock, BuildRock);
    RegisterIfMissing(library, kPropeller, BuildPropeller);
    RegisterIfMissing(library, kHitEffect, BuildHitEffect);
    // Capturing the entry by reference is sound because it refers to an element of kRotations,
    // which lives as long as the program, and not to a copy made by the loop.
    for (const RotationEntry& entry : kRotations)
        RegisterIfMissing(library, entry.name, [&entry](World& w) { return BuildRotation(w, entry); });
    NamePhysicsLayers();
}

// Call it after Register, since it looks each template up by name. The bubbles have no entry here;
// they are handed out as lists indexed by radius.
void PlanetTemplates::FillIndex(game::Index& index, const TemplateLibrary& library) {
    index.coreTemplate = library.Get(kCore);
    index.ballHitEffectTemplate = library.Get(kHitEffect);
    index.bubbleRockTemplate = library.Get(kRock);
    index.propellerBallDecoration = library.Get(kPropeller);
    index.defaultRotationPattern = library.Get(kDefaultRotation);
}

// Follows the order of the table, so the default comes first only while its row stays at the top
// of kRotations.
std::vector<std::string> PlanetTemplates::RotationPatternNames() {
    std::vector<std::string> names;
    for (const RotationEntry& entry : kRotations) names.emplace_back(entry.name);
    return names;
}

// Eleven entries, for radius 0 to 10: four fine, six medium and one coarse. The coarse one must
// stay last, because it also serves each larger radius.
std::vector<engine::Template> PlanetTemplates::BubbleTemplates(const TemplateLibrary& library) {
    const engine::Template fine = library.Get(kBubbleFine);
    const engine::Template medium = library.Get(kBubbleMedium);
    const engine::Template coarse = library.Get(kBubbleCoarse);
    // Index = radius: 0..3 fine, 4..9 medium, 10 and beyond coarse.
    return {fine, fine, fine, fine, medium, medium, medium, medium, medium, medium, coarse};
}

// Keeps the same eleven places, so a caller can swap one list for the other. A planet layer of
// radius 5 gets medium bubbles from the normal list and coarse ones from this one.
std::vector<engine::Template> PlanetTemplates::BubbleTemplatesLowQuality(const TemplateLibrary& library) {
    const engine::Template medium = library.Get(kBubbleMedium);
    const engine::Template coarse = library.Get(kBubbleCoarse);
    return {medium, medium, medium, medium, coarse, coarse, coarse, coarse, coarse, coarse, coarse};
}

void PlanetTemplates::NamePhysicsLayers() {
    PhysicsLayers::Apply();
}

}  // namespace content
