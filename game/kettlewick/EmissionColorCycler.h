#pragma once
// Makes its renderer's own material glow through the hues: the emission colour turns around the
// colour wheel `speed` times a second from startColor, keeping its saturation and value.
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"

namespace Kettlewick {

class EmissionColorCycler : public engine::Component {
  public:
    engine::Color startColor = engine::Color(1, 0, 0, 1);
    float speed = 1.0f;  // hue turns per second
    float emissionIntensity = 1.0f;
    std::shared_ptr<engine::Material> mat;  // the renderer's own material, taken when first activated
    float startH = 0, startS = 0, startV = 0;

    // The emission colour at a game time.
    engine::Color ColorAt(float gameTime) const;

    void OnCreate() override;
    void OnUpdate() override;
};

}  // namespace Kettlewick
