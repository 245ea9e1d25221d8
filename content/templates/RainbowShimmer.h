#pragma once
// Runs a material's colour round the colour wheel: what a rainbow missile shows while it rises.
// The material is shared by every missile, so they shimmer in step.
#include <cmath>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"

namespace content {

class RainbowShimmer : public engine::Component {
  public:
    std::shared_ptr<engine::Material> material;
    float turnsPerSecond = 0.8f;

    void OnUpdate() override {
        if (!material) return;
        const float h = std::fmod(engine::Time::Unscaled() * turnsPerSecond, 1.0f);
        const engine::Color c = engine::color::FromHSV(h, 0.75f, 1.0f);
        material->SetColor(c);
        material->SetColor("_EmissionColor", engine::Color(c.r * 0.45f, c.g * 0.45f, c.b * 0.45f, 1.0f));
    }
};

}  // namespace content
