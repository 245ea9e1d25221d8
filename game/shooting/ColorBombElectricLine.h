#pragma once
// One electric line of the colour bomb: from the bomb to a point on its target zone. The line's
// authored animation calls it at its moments: first it electrifies the zone (and breaks a shield part
// that stands in its way), then it destroys the zone, then it is done.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Material;
class Object;
}  // namespace engine

namespace game {

class ColorZone;

class ColorBombElectricLine : public engine::Component {
  public:
    // ---- fields, in declaration order ----
    engine::Ref<engine::Object> target;  // the line's far end (a child of the template at first)
    engine::Ref<ColorZone> colorZoneTarget;
    bool Done = false;

    // ---- the animation's moments, in their order ----
    // Every merged mesh of the zone shows the material; a shield part between the line's two ends
    // shatters where the line crosses it.
    void SetMaterialOnColorZone(const std::shared_ptr<engine::Material>& material);
    // The zone is hit directly at the far end, its bubbles showing the material until they drop.
    void HitColorZone(const std::shared_ptr<engine::Material>& specialMaterialOnBalls);
    void SetCompleted() { Done = true; }

    void OnCreate() override { Done = false; }
    // The far end, which went over to the planet, goes with the line.
    void OnDestroy() override;
};

}  // namespace game
