#pragma once
// One live particle. Positions and velocities are in the system's simulation space (world, or the
// system's local space). Writing a remaining lifetime of 0 or less ends the particle.
#include <cstdint>

#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace engine {

struct Particle {
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    float startSize = 1.0f;
    Color startColor;
    float startLifetime = 1.0f;
    float remainingLifetime = 1.0f;
    // Unique among the particles of one play of the system: lets a listener recognise a particle it
    // has already seen.
    uint32_t randomSeed = 0;

    float Age() const { return startLifetime - remainingLifetime; }
    // 0 at birth, 1 at death.
    float NormalizedAge() const { return startLifetime > 0 ? Age() / startLifetime : 1.0f; }
};

}  // namespace engine
