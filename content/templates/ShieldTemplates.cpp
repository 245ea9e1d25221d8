/*
 * Turns the plate layouts into spawnable shields, and builds the burst of shards and sparks for
 * broken glass or metal. Register puts a builder for each shield kind and each shard effect into
 * the library and sets two hooks, through which the level and the ball shooter ask for a shield's
 * extra size and extra balls. Nothing is spawned until a builder runs in a world; it then puts
 * together fresh objects around meshes and materials that are made once and shared. FillIndex
 * hands the same materials and the shard templates to the game's index, and looks the templates up
 * by name, so Register has to come first.
 */
#include "content/templates/ShieldTemplates.h"

#include <array>
#include <functional>
#include <vector>

#include "content/templates/PhysicsLayers.h"
#include "content/templates/ShieldLayouts.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/feedback/HapticsFeedback.h"
#include "engine/feedback/SoundFeedback.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "game/kettlewick/AutoDestroy.h"
#include "game/planet/Level.h"
#include "game/shooting/BallShooter.h"
#include "game/shooting/Shield.h"
#include "game/shooting/ShieldPart.h"
#include "game/state/Index.h"

namespace content {

using engine::Color;
using engine::Material;
using engine::Mesh;
using engine::Object;
using engine::Vec2;
using engine::Vec3;
using engine::World;

namespace {

// Ties a template name to the function that lays out its plates. The layout is held as a callable,
// not a result, so listing a kind costs no mesh work.
struct ShieldKind {
    const char* name;
    std::function<std::vector<ShieldPanel>()> layout;
};

// Applies the layer names before looking one up, since the lookup goes by name. A negative result
// means there is no such layer; the shield then still gets built, on the default layer, with a
// warning for each call.
int ShieldLayer() {
    PhysicsLayers::Apply();
    const int layer = engine::Physics::LayerByName("Shield");
    if (layer >= 0) return layer;
    engine::Log::Warning("ShieldTemplates: no physics layer named 'Shield'; shields use the default layer");
    return engine::Physics::kDefaultLayer;
}

// Adds a new player on every call, even on the same object, so a shield's metal and glass sounds
// are two separate components that can be played independently. Sound and haptic are steps of one
// player and are triggered together.
engine::FeedbackPlayer* SoundOn(Object* o, const char* clip, float volume, const char* haptic) {
    auto* player = o->AddComponent<engine::FeedbackPlayer>();
    auto* sound = player->AddStep<engine::SoundFeedback>();
    sound->clip = clip;
    sound->volume = volume;
    player->AddStep<engine::HapticsFeedback>()->pattern = haptic;
    return player;
}

// Makes one child object per plate, so the layout decides the cost of a shield: 60 parts for the
// cage, 70 for the bands (30 ring segments, 24 panels, 16 cap wedges) and 26 for the half.
Object* BuildShield(World& w, const char* name, const std::vector<ShieldPanel>& panels) {
    Object* root = w.CreateObject(name);
    const int layer = ShieldLayer();
    for (const ShieldPanel& panel : panels) {
        Object* part = w.CreateObject(panel.isGlass ? "GlassPart" : "MetalPart", &root->GetTransform());
        part->SetLayer(layer);
        // The plate's mesh and its box are both given in the plate's own frame, so this one
        // placement lines up the two of them. Moving a plate means changing it here or in the
        // layout, never in the mesh alone.
        part->GetTransform().SetLocalPositionAndRotation(panel.position, panel.rotation);
        // The material is the registry's, put on by the part itself; this one stands in without it.
        part->AddComponent<engine::MeshRenderer>(
            panel.mesh, panel.isGlass ? ShieldTemplates::GlassMaterial() : ShieldTemplates::MetalMaterial());
        auto* box = part->AddComponent<engine::BoxCollider>();
        // The box is fitted round a curved plate, so its centre is seldom the part's origin. On a
        // cage plate the side next to a window gets no margin while the opposite side gets 0.05,
        // which by itself shifts the centre by 0.025 along local y.
        box->SetCenter(panel.colliderCenter);
        box->SetSize(panel.colliderSize);
        // The flag is set once the component is already on the object, so code that runs while the
        // part is being added can't rely on it yet.
        part->AddComponent<game::ShieldPart>()->isGlass = panel.isGlass;
    }
    auto* shield = root->AddComponent<game::Shield>();
    // These values are written to each shield built. ExtraBalls answers from the same kExtraBalls
    // constant without a shield at hand, so a kind with its own number would need both places
    // changed.
    shield->rotationSpeed = Vec2(ShieldTemplates::kRotationSpeedX, ShieldTemplates::kRotationSpeedY);
    shield->extraSize = ShieldTemplates::kExtraSize;
    shield->extraBalls = ShieldTemplates::kExtraBalls;
    // On the shield itself, not as children: every child of a shield is one of its parts.
    shield->onShieldHitFeedback = SoundOn(root, "metal_hit", 0.85f, "medium");
    shield->onGlassHitFeedback = SoundOn(root, "glass_break", 0.9f, "light");
    return root;
}

// ---- shards ----

// A small, irregular triangular sliver, a little thick so it catches the light as it tumbles.
std::shared_ptr<Mesh> ShardMesh(engine::RandomGenerator& random) {
    auto mesh = std::make_shared<Mesh>("Shard");
    std::array<Vec3, 3> corners;
    for (int i = 0; i < 3; ++i) {
        // Corners sit 120 degrees apart, each shifted by up to 0.2 of that, or 24 degrees.
        // Neighbours are therefore between 72 and 168 degrees apart, always under 180, which keeps
        // the origin inside the triangle. The side normals below depend on that.
        const float a = 2.0f * engine::kPi * (static_cast<float>(i) + random.Real(-0.2f, 0.2f)) / 3.0f;
        const float r = random.Real(0.12f, 0.24f);
        corners[static_cast<std::size_t>(i)] = Vec3(std::cos(a) * r, std::sin(a) * r, 0.0f);
    }
    const float half = 0.02f;
    // Adds one flat convex face as a fan from its first point. Each face gets its own vertices,
    // because a shared corner could carry only one normal and the edges would shade as if rounded.
    // A shard comes to 3 + 3 + 4 * 3 = 18 vertices and 1 + 1 + 2 * 3 = 8 triangles.
    auto add = [&](const std::vector<Vec3>& poly, const Vec3& normal) {
        const uint32_t base = static_cast<uint32_t>(mesh->positions.size());
        for (const Vec3& p : poly) {
            mesh->positions.push_back(p);
            mesh->normals.push_back(normal);
            mesh->uvs.push_back(Vec2(p.x + 0.5f, p.y + 0.5f));
        }
        for (uint32_t i = 1; i + 1 < poly.size(); ++i) {
            uint32_t b = base + i, c = base + i + 1;
            const Vec3 face = glm::cross(mesh->positions[b] - mesh->positions[base],
                                         mesh->positions[c] - mesh->positions[base]);
            // The winding is corrected against the wanted normal, so callers may list a face's
            // points in either direction round.
            if (glm::dot(face, normal) < 0.0f) std::swap(b, c);
            mesh->indices.insert(mesh->indices.end(), {base, b, c});
        }
    };
    const Vec3 front(0.0f, 0.0f, half), back(0.0f, 0.0f, -half);
    add({corners[0] + front, corners[1] + front, corners[2] + front}, Vec3(0, 0, 1));
    add({corners[0] + back, corners[2] + back, corners[1] + back}, Vec3(0, 0, -1));
    for (int i = 0; i < 3; ++i) {
        const Vec3 a = corners[static_cast<std::size_t>(i)],
                   b = corners[static_cast<std::size_t>((i + 1) % 3)];
        // The direction from the origin to the edge's middle stands in for the true perpendicular.
        // With the origin inside the triangle it is never zero and always points to the outer
        // side, so it can be normalized and used to settle the winding.
        const Vec3 out = glm::normalize(Vec3((a + b).x, (a + b).y, 0.0f));
        add({a + front, a + back, b + back, b + front}, out);
    }
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Material> SparkMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto mat = Material::Create(engine::ShaderKind::Particles);
        mat->name = "ShieldSpark";
        mat->blend = engine::BlendMode::Additive;
        return mat;
    }();
    return m;
}

// The glints of breaking glass, or the sparks of torn metal.
void AddSparkle(World& w, Object* root, bool glass) {
    Object* o = w.CreateObject("Sparkle", &root->GetTransform());
    auto* ps = o->AddComponent<engine::ParticleSystem>();
    ps->SetSharedMaterial(SparkMaterial());
    ps->duration = 0.4f;
    ps->looping = false;
    // With no steady rate, the particles come from the burst alone, and the cap of 24 below leaves
    // room for the larger one of 18.
    ps->rateOverTime = 0.0f;
    ps->bursts = {engine::ParticleSystem::Burst{0.0f, glass ? 14 : 18, 1, 0.01f}};
    ps->startLifetime = {0.25f, 0.6f};
    ps->startSpeed = glass ? engine::ParticleSystem::FloatRange{1.0f, 3.0f}
                           : engine::ParticleSystem::FloatRange{3.0f, 6.5f};
    ps->startSize = glass ? engine::ParticleSystem::FloatRange{0.12f, 0.3f}
                          : engine::ParticleSystem::FloatRange{0.06f, 0.14f};
    ps->startColor = glass ? engine::ParticleSystem::ColorRange{Color(0.85f, 1.0f, 1.0f, 1.0f),
                                                                Color(0.5f, 0.9f, 1.0f, 1.0f)}
                           : engine::ParticleSystem::ColorRange{Color(1.0f, 0.85f, 0.45f, 1.0f),
                                                                Color(1.0f, 0.55f, 0.2f, 1.0f)};
    ps->colorOverLifetimeEnd = Color(1.0f, 1.0f, 1.0f, 0.0f);
    ps->sizeOverLifetimeEnd = glass ? 0.2f : 0.4f;
    ps->drag = 2.0f;
    ps->gravityModifier = glass ? 0.2f : 0.8f;
    ps->shape.type = engine::ParticleSystem::ShapeType::Sphere;
    ps->shape.radius = 0.3f;
    // Particles already emitted stay where they are in the world if the effect's root moves or
    // turns.
    ps->simulationSpace = engine::ParticleSystem::SimulationSpace::World;
    ps->maxParticles = 24;
}

Object* BuildShards(World& w, bool glass) {
    // The same eight shapes every time: the shards' look is authored, not rolled per break.
    static const std::vector<std::shared_ptr<Mesh>> meshes = [] {
        engine::RandomGenerator random(917);
        std::vector<std::shared_ptr<Mesh>> out;
        for (int i = 0; i < ShieldTemplates::kShardCount; ++i) out.push_back(ShardMesh(random));
        return out;
    }();
    // Where each shard starts and how it tumbles: spread over the pane, turning every way.
    static const std::vector<std::pair<Vec3, Vec3>> starts = [] {
        // A generator of its own, so that changing how the shapes are rolled leaves the starts as
        // they are.
        engine::RandomGenerator random(4421);
        std::vector<std::pair<Vec3, Vec3>> out;
        for (int i = 0; i < ShieldTemplates::kShardCount; ++i) {
            const float a = 2.0f * engine::kPi * static_cast<float>(i) / ShieldTemplates::kShardCount;
            // The two coordinates roll their radius separately, so a shard strays a little from
            // its even angle but stays between 0.15 and 0.5 from the middle in the pane's plane.
            const Vec3 at(std::cos(a) * random.Real(0.15f, 0.5f), std::sin(a) * random.Real(0.15f, 0.5f),
                          random.Real(-0.05f, 0.05f));
            // A random axis times a speed: the vector's direction is what the shard turns about
            // and its length, 6 to 14, is how fast.
            out.emplace_back(at, random.PointOnUnitSphere() * random.Real(6.0f, 14.0f));
        }
        return out;
    }();
    Object* root = w.CreateObject(glass ? "GlassShards" : "MetalShards");
    // The shrinking below is timed from this same constant: it starts 0.6 seconds before the end
    // and takes 0.5, so a shard reaches zero size 0.1 seconds before its time is up. A life
    // shorter than 0.6 would make that delay negative.
    root->AddComponent<Kettlewick::AutoDestroy>()->maxLifeSeconds = ShieldTemplates::kShardLifeSeconds;
    const std::shared_ptr<Material> material =
        glass ? ShieldTemplates::GlassMaterial() : ShieldTemplates::MetalMaterial();
    for (int i = 0; i < ShieldTemplates::kShardCount; ++i) {
        const auto& [at, spin] = starts[static_cast<std::size_t>(i)];
        Object* shard = w.CreateObject("Shard", &root->GetTransform());
        shard->GetTransform().SetLocalPosition(at);
        shard->GetTransform().SetLocalEulerAngles(Vec3(0.0f, 0.0f, 45.0f * static_cast<float>(i)));
        shard->AddComponent<engine::MeshRenderer>(meshes[static_cast<std::size_t>(i)], material);
        // The depth of 0.04 matches the mesh, whose faces lie 0.02 either side of its middle.
        shard->AddComponent<engine::BoxCollider>()->SetSize(Vec3(0.3f, 0.3f, 0.04f));
        auto* body = shard->AddComponent<engine::RigidBody>();
        body->SetMass(ShieldTemplates::kShardMass);
        body->SetDrag(0.6f);
        body->SetAngularDrag(0.2f);
        // Shards fly free: they would only jam against the shield they came from.
        body->SetDetectCollisions(false);
        // Only a spin is set here and no linear velocity, so the effect by itself tumbles but is
        // not thrown outward.
        body->SetAngularVelocity(spin);
        // Gone by the time the effect ends, shrinking away rather than blinking out.
        engine::Tweens::Scale(shard->GetTransform(), 0.0f, 0.5f)
            .SetDelay(ShieldTemplates::kShardLifeSeconds - 0.6f)
            .SetEase(engine::Ease::InQuad);
    }
    AddSparkle(w, root, glass);
    return root;
}

// The one list of shield kinds, read by both Register and ExtraBalls, so a kind added here gets
// its template and its ball count together. It is built on first use and lives until the program
// ends, which keeps references to it valid.
const std::array<ShieldKind, 3>& Kinds() {
    static const std::array<ShieldKind, 3> kinds{ShieldKind{ShieldTemplates::kCage, &ShieldLayouts::Cage},
                                                 ShieldKind{ShieldTemplates::kBands, &ShieldLayouts::Bands},
                                                 ShieldKind{ShieldTemplates::kHalf, &ShieldLayouts::Half}};
    return kinds;
}

}  // namespace

// Each call returns the same instance, held by panes, glass shards and the index alike, so a
// change made through one of them shows on all.
std::shared_ptr<Material> ShieldTemplates::GlassMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto mat = Material::Create(engine::ShaderKind::Lit);
        mat->name = "ShieldGlass";
        // Premultiplied: the pane's body lets most of the background through, while its lit face,
        // highlight and rim add light on top of it.
        mat->SetColor(Color(0.1f, 0.32f, 0.4f, 0.2f));
        mat->SetColor("_RimColor", Color(0.7f, 1.0f, 1.0f, 0.85f));
        mat->SetFloat("_RimPower", 2.6f);
        // A broad, soft highlight: a tight one would flare a whole flat pane white.
        mat->SetFloat("_Smoothness", 0.45f);
        mat->SetColor("_EmissionColor", Color(0.01f, 0.05f, 0.07f, 1.0f));
        // Drawn among the transparent things and without writing depth, a pane doesn't block what
        // is drawn later behind it. With culling off, its inner faces show through as well.
        mat->renderQueue = engine::RenderQueue::Transparent;
        mat->blend = engine::BlendMode::Premultiplied;
        mat->depthWrite = false;
        mat->cull = engine::CullMode::Off;
        return mat;
    }();
    return m;
}

// Shared in the same way as the glass. It sets no queue, blend, depth or cull mode, so those stay
// as Material::Create leaves them.
std::shared_ptr<Material> ShieldTemplates::MetalMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto mat = Material::Create(engine::ShaderKind::Lit);
        mat->name = "ShieldMetal";
        // A cool steel with a bright edge of light: it frames the planet rather than walls it off, and
        // a soft highlight keeps a flat plate from flaring white.
        mat->SetColor(Color(0.5f, 0.58f, 0.7f, 1.0f));
        mat->SetFloat("_Metallic", 0.6f);
        mat->SetFloat("_Smoothness", 0.5f);
        mat->SetColor("_RimColor", Color(0.75f, 0.95f, 1.0f, 0.8f));
        return mat;
    }();
    return m;
}

// Compares the text of the name, not the pointer. Any name outside the table, a shard effect's
// included, gets the shield's general default.
int ShieldTemplates::ExtraBalls(std::string_view templateName) {
    for (const ShieldKind& kind : Kinds())
        if (templateName == kind.name) return kExtraBalls;
    return game::Shield::kDefaultExtraBalls;
}

void ShieldTemplates::Register(TemplateLibrary& library) {
    // Called for its effect, with the result dropped: the layers are applied, and a missing one is
    // reported, before any shield is built.
    ShieldLayer();
    for (const ShieldKind& kind : Kinds()) {
        // Checked before the layout runs, so a name that is already taken keeps its template and
        // costs no mesh building.
        if (library.Has(kind.name)) continue;
        // Laid out once; every shield of a kind shares its plates' meshes.
        auto panels = std::make_shared<const std::vector<ShieldPanel>>(kind.layout());
        // The builder holds its own share of the plates, which keeps them alive after this
        // function returns, for as long as the library keeps the builder.
        library.Register(kind.name,
                         [name = kind.name, panels](World& w) { return BuildShield(w, name, *panels); });
    }
    if (!library.Has(kGlassShards))
        library.Register(kGlassShards, [](World& w) { return BuildShards(w, true); });
    if (!library.Has(kMetalShards))
        library.Register(kMetalShards, [](World& w) { return BuildShards(w, false); });

    game::Level::shieldExtraSize = [](const Object& shieldObject) {
        // This hook reads the built object, so a size changed on one shield counts; an object
        // without a Shield adds nothing.
        const auto* shield = shieldObject.GetComponent<game::Shield>();
        return shield ? static_cast<float>(shield->extraSize) : 0.0f;
    };
    // This one has only the template, so it goes by name and needs no shield in the world.
    game::BallShooter::shieldExtraBalls = [](const engine::Template& shieldTemplate) {
        return ExtraBalls(shieldTemplate.Name());
    };
}

void ShieldTemplates::FillIndex(game::Index& index, const TemplateLibrary& library) {
    index.shieldGlassMaterial = GlassMaterial();
    index.shieldMetalMaterial = MetalMaterial();
    index.glassHitEffectTemplate = library.Get(kGlassShards);
    index.shieldHitEffectTemplate = library.Get(kMetalShards);
}

}  // namespace content
