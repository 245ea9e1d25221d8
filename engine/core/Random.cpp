#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>

namespace engine {

// PCG32 (XSH RR) with a fixed stream; seeding runs the generator twice so that nearby seeds start
// far apart.
void RandomGenerator::Seed(int seed) {
    _inc = (0x14057B7EF767814FULL << 1u) | 1u;
    _state = 0;
    NextUInt();
    _state += static_cast<uint64_t>(static_cast<uint32_t>(seed)) * 0x9E3779B97F4A7C15ULL;
    NextUInt();
}

uint32_t RandomGenerator::NextUInt() {
    const uint64_t old = _state;
    _state = old * 6364136223846793005ULL + _inc;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

int RandomGenerator::Int(int a, int b) {
    if (b <= a) return a;
    const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a));
    // Rejection keeps the draw unbiased.
    const uint64_t limit = (0x100000000ULL / range) * range;
    uint64_t r;
    do {
        r = NextUInt();
    } while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(r % range));
}

float RandomGenerator::Value() {
    // 24 bits so that both 0 and 1 are reachable and every value is exact in a float.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float RandomGenerator::Real(float a, float b) {
    return a + (b - a) * Value();
}

Vec3 RandomGenerator::PointOnUnitSphere() {
    // Uniform: z uniform in [-1, 1] and an angle uniform around the axis.
    const float z = Real(-1.0f, 1.0f);
    const float phi = Real(0.0f, 2.0f * kPi);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

Vec3 RandomGenerator::PointInUnitSphere() {
    const Vec3 dir = PointOnUnitSphere();
    return dir * std::cbrt(Value());
}

namespace Random {
RandomGenerator& Shared() {
    static RandomGenerator shared(0);
    return shared;
}
}  // namespace Random

}  // namespace engine
