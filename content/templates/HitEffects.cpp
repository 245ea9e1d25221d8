/*
 * Builds two short particle effects from code and puts their builder functions into the template
 * library under fixed names. Each builder makes a root object, gives it a burst that fires once,
 * tunes the particles and adds a timer that removes the object. Materials are made on first use
 * and then shared by all copies of an effect.
 */
#include "content/templates/HitEffects.h"

#include <memory>

#include "content/templates/OneShotBurst.h"
#include "content/templates/TemplateLibrary.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "game/kettlewick/AutoDestroy.h"

namespace content {

using engine::Color;
using engine::Object;
using engine::ParticleSystem;
using engine::World;

namespace {

// The static local is created on the first call and reused after that, so a change to this
// material shows in all the bursts that use it, droplets and flash alike.
std::shared_ptr<engine::Material> GlowMaterial() {
    static const std::shared_ptr<engine::Material> m = [] {
        auto mat = engine::Material::Create(engine::ShaderKind::Particles);
        mat->name = "HitGlow";
        mat->blend = engine::BlendMode::Additive;
        return mat;
    }();
    return m;
}

std::shared_ptr<engine::Material> SmokeMaterial() {
    static const std::shared_ptr<engine::Material> m = [] {
        auto mat = engine::Material::Create(engine::ShaderKind::Particles);
        mat->name = "HitSmoke";
        mat->blend = engine::BlendMode::Alpha;
        return mat;
    }();
    return m;
}

Object* BuildPop(World& world) {
    Object* o = world.CreateObject("PopEffect");
    // Glittering droplets thrown out in every direction...
    ParticleSystem* drops = OneShotBurst(*o, GlowMaterial(), 18);
    drops->duration = 0.6f;
    drops->startLifetime = {0.35f, 0.6f};
    drops->startSpeed = {3.0f, 6.5f};
    drops->startSize = {0.12f, 0.28f};
    drops->startColor = {Color(1.0f, 1.0f, 1.0f, 1.0f), Color(1.0f, 0.85f, 0.55f, 1.0f)};
    drops->colorOverLifetimeEnd = Color(1.0f, 1.0f, 1.0f, 0.0f);
    drops->sizeOverLifetimeEnd = 0.2f;
    drops->drag = 2.5f;
    drops->gravityModifier = 0.4f;
    drops->shape.type = ParticleSystem::ShapeType::Sphere;
    drops->shape.radius = 0.2f;
    // ...around a ring of light that swells and fades.
    Object* ring = world.CreateObject("Flash", &o->GetTransform());
    // A single particle that stands still: the point shape and zero speed keep it in the middle,
    // and only its size and alpha change.
    ParticleSystem* flash = OneShotBurst(*ring, GlowMaterial(), 1);
    flash->duration = 0.35f;
    flash->startLifetime = {0.3f, 0.3f};
    flash->startSpeed = {0.0f, 0.0f};
    flash->startSize = {0.8f, 0.8f};
    flash->SetStartColor(Color(1.0f, 0.96f, 0.85f, 0.9f));
    flash->colorOverLifetimeEnd = Color(1.0f, 1.0f, 1.0f, 0.0f);
    flash->sizeOverLifetimeEnd = 4.0f;
    flash->shape.type = ParticleSystem::ShapeType::Point;
    // The longest droplet lives 0.6 seconds and the flash 0.3, so a lifetime of 1.2 lets both fade
    // out fully before the object goes. Lengthening the particles past that would cut them off.
    o->AddComponent<Kettlewick::AutoDestroy>()->maxLifeSeconds = HitEffects::kLifetime;
    return o;
}

Object* BuildWrongHit(World& world) {
    Object* o = world.CreateObject("WrongHitEffect");
    // A dull puff that drifts a little and thins out: the ball did not match.
    ParticleSystem* puff = OneShotBurst(*o, SmokeMaterial(), 8);
    puff->duration = 0.7f;
    puff->startLifetime = {0.45f, 0.7f};
    puff->startSpeed = {0.6f, 1.4f};
    puff->startSize = {0.35f, 0.6f};
    puff->startColor = {Color(0.62f, 0.62f, 0.66f, 0.75f), Color(0.45f, 0.45f, 0.5f, 0.6f)};
    puff->colorOverLifetimeEnd = Color(1.0f, 1.0f, 1.0f, 0.0f);
    puff->sizeOverLifetimeEnd = 1.8f;
    puff->drag = 2.0f;
    puff->shape.type = ParticleSystem::ShapeType::Sphere;
    puff->shape.radius = 0.25f;
    // The slowest smoke lives 0.7 seconds, well within the shared lifetime.
    o->AddComponent<Kettlewick::AutoDestroy>()->maxLifeSeconds = HitEffects::kLifetime;
    return o;
}

}  // namespace

void HitEffects::Register(TemplateLibrary& library) {
    // The check keeps a builder that was registered earlier under the same name, so calling this
    // again changes nothing.
    if (!library.Has(kPop)) library.Register(kPop, BuildPop);
    if (!library.Has(kWrongHit)) library.Register(kWrongHit, BuildWrongHit);
}

}  // namespace content
