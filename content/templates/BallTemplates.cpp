/*
 * Registers a builder for each kind of ball: normal, rainbow, bomb and propeller. The builders run
 * later, when a ball is made, and all go through BuildBall for the shared body, collider, trail
 * and Ball component before adding their own look. Effect templates must be registered and fetched
 * before the builders are created, since each builder captures them by value. The ball mesh and
 * the rainbow aim material are shared between balls, while body and trail materials are made anew
 * for each one.
 */
#include "content/templates/BallTemplates.h"

#include <memory>

#include "content/templates/HitEffects.h"
#include "content/templates/PhysicsLayers.h"
#include "content/templates/SpecialTemplates.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/TrailRenderer.h"
#include "game/shooting/Ball.h"

namespace content {

using engine::Color;
using engine::Material;
using engine::Object;
using engine::Vec3;
using engine::World;

namespace {

// Each call makes a new material, so a colour set on one ball's material does not show on
// another's. The default emission is black, meaning no glow.
std::shared_ptr<Material> GlossyBall(const Color& color, const Color& emission = Color(0, 0, 0, 1)) {
    auto mat = Material::Create(engine::ShaderKind::Lit);
    mat->name = "Ball";
    mat->SetColor(color);
    mat->SetFloat("_Smoothness", 0.9f);
    mat->SetColor("_RimColor", Color(1.0f, 1.0f, 1.0f, 0.5f));
    mat->SetColor("_EmissionColor", emission);
    return mat;
}

std::shared_ptr<Material> TrailMaterial() {
    auto mat = Material::Create(engine::ShaderKind::VertexColor);
    mat->name = "BallTrail";
    mat->blend = engine::BlendMode::Alpha;
    mat->renderQueue = engine::RenderQueue::Transparent;
    return mat;
}

// The rainbow ball's aim line: a bright gradient the launcher does not recolour.
std::shared_ptr<Material> RainbowAimMaterial() {
    // Made on first use and then shared by every rainbow ball, so a change to it would show on all
    // of them.
    static const std::shared_ptr<Material> m = [] {
        auto mat = Material::Create(engine::ShaderKind::VertexColor);
        mat->name = "RainbowAim";
        mat->blend = engine::BlendMode::Additive;
        mat->renderQueue = engine::RenderQueue::Transparent;
        mat->SetColor(Color(1.0f, 0.85f, 1.0f, 1.0f));
        return mat;
    }();
    return m;
}

// Built once and shared. The radius is baked into the mesh, and BuildBall gives the collider the
// same constant, so what is seen and what collides stay the same size.
std::shared_ptr<engine::Mesh> BallMesh() {
    static const std::shared_ptr<engine::Mesh> mesh =
        engine::Primitives::Icosphere(2, BallTemplates::kRadius);
    return mesh;
}

// What a ball leaves where it strikes: a pop on a zone it bursts, a puff where it bounces off.
struct BallEffects {
    engine::Template hit, wrongHit;
};

// Builds what all balls have in common and returns the root, to which the callers attach their
// extra parts. Left-out effects mean default, unset templates.
Object* BuildBall(World& world, const char* name, game::BallType type, std::shared_ptr<Material> material,
                  const Color& trailStart, const Color& trailEnd, const BallEffects& effects = {}) {
    Object* o = world.CreateObject(name);
    o->SetLayer(BallTemplates::BallLayer());
    o->AddComponent<engine::MeshRenderer>(BallMesh(), std::move(material));
    auto* collider = o->AddComponent<engine::SphereCollider>();
    collider->SetRadius(BallTemplates::kRadius);
    auto* rb = o->AddComponent<engine::RigidBody>();
    rb->SetMass(BallTemplates::kMass);
    rb->SetDrag(0.0f);
    rb->SetKinematic(true);  // it rests at the shoot point until it is fired
    auto* trail = o->AddComponent<engine::TrailRenderer>();
    trail->SetSharedMaterial(TrailMaterial());
    // The trail covers the last quarter second of flight and tapers from 0.3 to nothing. The
    // callers pass end colours with alpha 0, so it also fades out.
    trail->time = 0.25f;
    trail->startWidth = 0.3f;
    trail->endWidth = 0.0f;
    trail->startColor = trailStart;
    trail->endColor = trailEnd;
    auto* ball = o->AddComponent<game::Ball>();
    ball->ballType = type;
    // The Ball component gets direct pointers to its body and trail, which live on the same
    // object.
    ball->rb = rb;
    ball->trail = trail;
    ball->hitEffectTemplate = effects.hit;
    ball->wrongHitEffectTemplate = effects.wrongHit;
    return o;
}

}  // namespace

int BallTemplates::BallLayer() {
    // The layers must be set up before the lookup, or the name might not be found. A negative
    // index means there is no such layer.
    PhysicsLayers::Apply();
    const int layer = engine::Physics::LayerByName("Ball");
    if (layer >= 0) return layer;
    engine::Log::Warning("BallTemplates: no physics layer for 'Ball'; balls use the default layer.");
    return engine::Physics::kDefaultLayer;
}

void BallTemplates::Register(TemplateLibrary& library) {
    // The result is not needed here. The call sets up the physics layers at registration, and a
    // missing one is reported now instead of with the first ball.
    BallLayer();
    HitEffects::Register(library);
    // The builders keep the effect templates, not the library.
    const BallEffects effects{library.Get(HitEffects::kPop), library.Get(HitEffects::kWrongHit)};
    // A bomb blasts wherever it strikes: the explosion is its effect on every kind of contact.
    SpecialTemplates::Register(library);
    // Fetched only after SpecialTemplates has registered it; both slots of the bomb's effects then
    // hold this one template.
    const engine::Template blast = library.Get(SpecialTemplates::kBombExplosion);
    const BallEffects bombEffects{blast, blast};
    // A name already taken is left alone, here and for the other kinds, so registering twice is
    // harmless and a template registered earlier under the same name wins.
    if (!library.Has(kNormal))
        library.Register(kNormal, [effects](World& w) {
            return BuildBall(w, "Ball", game::BallType::Normal, GlossyBall(Color::White()), Color::White(),
                             Color(1, 1, 1, 0), effects);
        });
    if (!library.Has(kRainbow))
        library.Register(kRainbow, [effects](World& w) {
            // The faint violet emission is added to the white body, which sets it apart from the
            // normal ball.
            Object* o = BuildBall(w, "RainbowBall", game::BallType::Rainbow,
                                  GlossyBall(Color::White(), Color(0.35f, 0.25f, 0.45f, 1.0f)),
                                  Color(1.0f, 0.3f, 0.5f, 1.0f), Color(0.3f, 0.6f, 1.0f, 0.0f), effects);
            // Only this kind sets an aim material here; the others leave the field at its default.
            o->GetComponent<game::Ball>()->aimMaterial = RainbowAimMaterial();
            // Bands of colour around the ball, so it reads as a rainbow even while tinted white.
            const Color bands[] = {
                {1.0f, 0.25f, 0.3f}, {1.0f, 0.8f, 0.2f}, {0.3f, 0.9f, 0.4f}, {0.3f, 0.55f, 1.0f}};
            // One ring for each entry of bands, so the limit must follow the array's size. The
            // second angle takes the values 0, 45, 90 and 135 degrees.
            for (int i = 0; i < 4; ++i) {
                Object* ring = w.CreateObject("Band", &o->GetTransform());
                ring->GetTransform().SetLocalEulerAngles(Vec3(90.0f, 45.0f * static_cast<float>(i), 0.0f));
                // The ring runs from the ball's radius to 1.06 times it, standing just proud of
                // the surface where the body cannot hide it. Using the band colour as emission too
                // keeps it bright on the shaded side.
                ring->AddComponent<engine::MeshRenderer>(
                    engine::Primitives::Ring(kRadius * 1.0f, kRadius * 1.06f),
                    GlossyBall(bands[i], bands[i]));
            }
            return o;
        });
    if (!library.Has(kBomb))
        library.Register(kBomb, [bombEffects](World& w) {
            Object* o =
                BuildBall(w, "BombBall", game::BallType::Bomb, GlossyBall(Color(0.12f, 0.12f, 0.14f, 1.0f)),
                          Color(1.0f, 0.55f, 0.15f, 1.0f), Color(0.4f, 0.4f, 0.4f, 0.0f), bombEffects);
            // Repeats the material's dark grey on the Ball component, so the two must be changed
            // together.
            o->GetComponent<game::Ball>()->color = Color(0.12f, 0.12f, 0.14f, 1.0f);
            // Fuse and spark have renderers but no colliders, so the bomb collides as the same
            // plain sphere as the other balls.
            Object* fuse = w.CreateObject("Fuse", &o->GetTransform());
            fuse->GetTransform().SetLocalPosition(Vec3(0.0f, kRadius + 0.06f, 0.0f));
            fuse->AddComponent<engine::MeshRenderer>(engine::Primitives::Cylinder(0.07f, 0.14f, 12),
                                                     GlossyBall(Color(0.55f, 0.45f, 0.3f, 1.0f)));
            Object* spark = w.CreateObject("Spark", &o->GetTransform());
            // The spark's centre is 0.16 above the ball's surface, 0.1 higher than the fuse's
            // centre, which puts it at the upper end of the fuse.
            spark->GetTransform().SetLocalPosition(Vec3(0.0f, kRadius + 0.16f, 0.0f));
            // Emission above 1 in red and green makes the spark glow more strongly than a lit
            // surface of that colour.
            spark->AddComponent<engine::MeshRenderer>(
                engine::Primitives::Icosphere(1, 0.05f),
                GlossyBall(Color(1.0f, 0.8f, 0.3f, 1.0f), Color(2.0f, 1.2f, 0.3f, 1.0f)));
            return o;
        });
    if (!library.Has(kPropeller))
        library.Register(kPropeller, [effects](World& w) {
            Object* o = BuildBall(w, "PropellerBall", game::BallType::Propeller,
                                  GlossyBall(Color(0.85f, 0.9f, 1.0f, 1.0f)), Color(0.7f, 0.9f, 1.0f, 1.0f),
                                  Color(0.7f, 0.9f, 1.0f, 0.0f), effects);
            Object* hub = w.CreateObject("Propeller", &o->GetTransform());
            hub->GetTransform().SetLocalPosition(Vec3(0.0f, kRadius + 0.04f, 0.0f));
            hub->AddComponent<engine::MeshRenderer>(engine::Primitives::Cylinder(0.05f, 0.1f, 10),
                                                    GlossyBall(Color(0.9f, 0.3f, 0.25f, 1.0f)));
            // Two blades at 0 and 90 degrees form a cross. They are children of the hub, so
            // turning the hub turns both together.
            for (int i = 0; i < 2; ++i) {
                Object* blade = w.CreateObject("Blade", &hub->GetTransform());
                blade->GetTransform().SetLocalEulerAngles(Vec3(0.0f, 90.0f * static_cast<float>(i), 0.0f));
                blade->AddComponent<engine::MeshRenderer>(engine::Primitives::Box(Vec3(0.6f, 0.02f, 0.1f)),
                                                          GlossyBall(Color(0.95f, 0.75f, 0.2f, 1.0f)));
            }
            return o;
        });
}

}  // namespace content
