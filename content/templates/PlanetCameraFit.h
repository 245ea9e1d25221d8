#pragma once
// Places the level camera's rig to fit the planet once the level is built: straight in front of it at
// z = min(-3.65 r, -15) with r the larger of the planet's radius and its first layer's, so that small
// planets keep the camera 15 units away and larger ones back it off 3.65 units per unit of radius.
#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "game/planet/Level.h"

namespace content {

class PlanetCameraFit : public engine::Component {
  public:
    engine::Ref<game::Level> level;

    static float RigDistance(float radius, float startRadius) {
        const float r = std::max(radius, startRadius);
        return std::min(-3.65f * r, -15.0f);
    }

    void OnUpdate() override {
        if (_placed) return;
        game::Level* l = level.Get();
        if (!l || !l->IsReady || !l->LevelConfig) return;
        GetTransform().SetPosition(engine::Vec3(
            0.0f, 0.0f, RigDistance(l->Radius(), static_cast<float>(l->LevelConfig->startRadius))));
        _placed = true;
    }

  private:
    bool _placed = false;
};

}  // namespace content
