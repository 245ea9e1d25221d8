/*
 * Works out what a bomb's blast does once, when the component starts. OnStart takes the radius
 * from the level's planet and passes it to Explode, which goes either through the colour zones or,
 * if shieldHit is set, to ShieldExplosion. That flag arrives through a callback the constructor
 * installs on ShieldPart, so it must be set before OnStart runs.
 */
#include "game/shooting/BombExplosion.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Timers.h"
#include "engine/core/World.h"
#include "engine/physics/Bounds.h"
#include "game/planet/ColorZone.h"
#include "game/planet/Level.h"
#include "game/planet/SphereLayer.h"
#include "game/shooting/ShieldPart.h"

namespace game {

using engine::Vec3;

BombExplosion::BombExplosion() {
    ConnectShieldParts();
}

void BombExplosion::ConnectShieldParts() {
    // The slot is shared by all shield parts, so a handler already there is kept. The lambda
    // captures nothing and therefore outlives the explosion that installed it.
    if (ShieldPart::onBombHitEffect) return;
    ShieldPart::onBombHitEffect = [](engine::Object& effect) {
        if (auto* explosion = effect.GetComponentInChildren<BombExplosion>(true)) explosion->shieldHit = true;
    };
}

float BombExplosion::RadiusForPlanet(float planetRadius) {
    // A planet radius of 14 gives 5 + 2.14 = 7.14; below about 8 the lower limit holds, above
    // about 22 the upper one.
    return std::clamp(planetRadius * kRadiusPerPlanetRadius + kRadiusOffset, kMinRadius, kMaxRadius);
}

float BombExplosion::ShatterDelay(float distance, float radius) {
    // Written as a negation so that a NaN radius also returns here, before the division.
    if (!(radius > 0.0f)) return 0.0f;
    return std::min(distance / (3.0f * radius), kMaxShatterDelay);
}

void BombExplosion::OnStart() {
    Level* level = GetWorld().FindFirst<Level>();
    if (!level) {
        engine::Log::Info("BombExplosion: there is no level in the scene; the blast does nothing");
        return;
    }
    explosionRadius = RadiusForPlanet(level->Radius());
    Explode(GetTransform().Position(), explosionRadius);
}

void BombExplosion::Explode(const Vec3& position, float radius) {
    if (shieldHit) {
        ShieldExplosion();
        return;
    }
    // Zones that the blast explodes stay in the scene's list: walking a copy is safe.
    for (ColorZone* zone : GetWorld().FindAll<ColorZone>()) {
        if (!IsWithinRadius(*zone, position, radius)) continue;
        zone->EnableBubblesWithinRadius(position, radius);
        // Only zones that passed the test at the plain radius get here, so the wider reach applies
        // to rocks within those zones.
        zone->RemoveRocksWithinRadius(position, radius * kRockReach);
    }
}

bool BombExplosion::IsWithinRadius(const ColorZone& zone, const Vec3& position, float radius) {
    if (zone.Exploded) return false;
    const float r2 = radius * radius;
    if (zone.CalculateCombinedBounds().SqrDistance(position) <= r2) return true;
    // The recorded places are relative to the layer's bubbles; the blast is in the world.
    const SphereLayer* layer = zone.sphereLayer;
    const engine::Transform* root = layer ? layer->BubblesRoot() : nullptr;
    for (const Vec3& local : zone.bubblePositions) {
        const Vec3 d = (root ? root->TransformPoint(local) : local) - position;
        if (glm::dot(d, d) <= r2) return true;
    }
    return false;
}

void BombExplosion::ShieldExplosion() {
    const Vec3 centre = GetTransform().Position();
    const float reach = kShieldReach * explosionRadius;
    for (ShieldPart* part : GetWorld().FindAll<ShieldPart>()) {
        const float d = glm::length(part->GetTransform().Position() - centre);
        if (d > reach) continue;
        // The part may be gone before its delay ends, so the timer holds a Ref and checks it.
        engine::Ref<ShieldPart> target(part);
        // Where the part is when its turn comes: the shield keeps turning meanwhile.
        engine::Timers::After(ShatterDelay(d, explosionRadius),
                              [target] {
                                  if (ShieldPart* p = target.Get()) p->Shatter(p->GetTransform().Position());
                              },
                              {part, true});
    }
}

}  // namespace game
