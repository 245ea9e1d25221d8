#pragma once
// Seedable pseudo-random generators. Only reproducibility matters: the same seed and the same sequence
// of draws give the same results on every machine (PCG32, integer arithmetic only).
#include <cstdint>

#include "engine/math/Math.h"

namespace engine {

class RandomGenerator {
  public:
    RandomGenerator() : RandomGenerator(0) {}
    explicit RandomGenerator(int seed) { Seed(seed); }

    void Seed(int seed);
    uint32_t NextUInt();
    // Uniform integer a <= x < b; a when b <= a.
    int Int(int a, int b);
    // Uniform real a <= x <= b (both ends reachable).
    float Real(float a, float b);
    // Uniform real in [0, 1].
    float Value();
    // A uniform point on the unit sphere's surface.
    Vec3 PointOnUnitSphere();
    // A uniform point inside the unit sphere.
    Vec3 PointInUnitSphere();

  private:
    uint64_t _state = 0;
    uint64_t _inc = 1;
};

// The engine's shared generator: the one the level generator re-seeds for every level.
namespace Random {
RandomGenerator& Shared();
inline void Seed(int seed) {
    Shared().Seed(seed);
}
inline int Int(int a, int b) {
    return Shared().Int(a, b);
}
inline float Real(float a, float b) {
    return Shared().Real(a, b);
}
inline float Value() {
    return Shared().Value();
}
inline Vec3 PointOnUnitSphere() {
    return Shared().PointOnUnitSphere();
}
inline Vec3 PointInUnitSphere() {
    return Shared().PointInUnitSphere();
}
}  // namespace Random

}  // namespace engine
