#pragma once
// Turns its object steadily about one of its own axes (the core's slow turn, a propeller's blades).
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"

namespace content {

class PlanetSpinner : public engine::Component {
  public:
    engine::Vec3 axis{0.0f, 1.0f, 0.0f};  // local
    float degreesPerSecond = 30.0f;

    void OnUpdate() override {
        engine::Transform& t = GetTransform();
        t.SetLocalRotation(t.LocalRotation() *
                           engine::math::AngleAxis(degreesPerSecond * engine::Time::Delta(), axis));
    }
};

}  // namespace content
