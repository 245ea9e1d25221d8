/*
 * Carries out the moments of one line's animation on the zone and the far end it refers to. Both
 * references are looked up anew at each moment, so whatever has gone by then is skipped. The far
 * end's position is both the end of the shield ray and the point where the zone is hit.
 */
#include "game/shooting/ColorBombElectricLine.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/planet/ColorZone.h"
#include "game/shooting/ShieldPart.h"

namespace game {

using engine::Vec3;

void ColorBombElectricLine::SetMaterialOnColorZone(const std::shared_ptr<engine::Material>& material) {
    ColorZone* zone = colorZoneTarget.Get();
    if (zone) zone->SetMaterialOnAllMerged(material);
    engine::Object* end = target.Get();
    if (!end) return;
    const Vec3 from = GetTransform().Position();
    const Vec3 to = end->GetTransform().Position();
    const Vec3 d = to - from;
    const float distance = std::sqrt(glm::dot(d, d));
    // Ends that coincide give the ray no direction, and the division below would produce NaN.
    if (distance < 1e-5f) return;
    const auto hit = engine::Physics::Raycast(
        from, d / distance, distance, engine::Physics::DefaultRaycastLayers(), engine::QueryTriggers::Ignore);
    if (!hit || !hit->collider) return;
    if (auto* part = hit->collider->GetObject().GetComponent<ShieldPart>()) part->Shatter(hit->point);
}

void ColorBombElectricLine::HitColorZone(const std::shared_ptr<engine::Material>& specialMaterialOnBalls) {
    ColorZone* zone = colorZoneTarget.Get();
    engine::Object* end = target.Get();
    if (!zone || !end) return;
    // An exploded zone ignores the hit itself.
    zone->DirectHit(end->GetTransform().Position(), specialMaterialOnBalls);
}

void ColorBombElectricLine::OnDestroy() {
    engine::Object* end = target.Get();
    // A far end still under the line's own transform is left alone; only one that was moved
    // elsewhere needs its own destroy.
    if (end && !end->GetTransform().IsChildOf(&GetTransform())) GetWorld().Destroy(end);
}

}  // namespace game
