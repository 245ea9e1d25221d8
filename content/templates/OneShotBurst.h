#pragma once
// A particle system that throws `count` particles once, in world space, when it becomes active: the
// base of every short burst effect (pops, puffs, blasts, sparks); the caller sets speeds, sizes and
// colours.
#include <memory>

#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"

namespace content {

inline engine::ParticleSystem* OneShotBurst(engine::Object& o,
                                            const std::shared_ptr<engine::Material>& material, int count) {
    auto* ps = o.AddComponent<engine::ParticleSystem>();
    ps->SetSharedMaterial(material);
    ps->looping = false;
    ps->playOnEnable = true;
    ps->rateOverTime = 0.0f;
    ps->bursts = {engine::ParticleSystem::Burst{0.0f, count, 1, 0.01f}};
    ps->simulationSpace = engine::ParticleSystem::SimulationSpace::World;
    ps->maxParticles = count;
    return ps;
}

}  // namespace content
