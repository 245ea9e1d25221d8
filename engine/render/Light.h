#pragma once
// A directional light: it shines along its transform's forward (+Z). The renderer lights with the
// brightest enabled light of the world; without one, a soft default light from the upper left.
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

class Light : public Component {
  public:
    Color color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
