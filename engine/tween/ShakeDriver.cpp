/*
 * Draws the whole shake once, in the constructor, as a list of offsets; playing it only
 * interpolates between them. Begin stores the start value and Apply adds the current offset to it,
 * so a repeated cycle replays the same shake and Begin has to come first.
 */
#include "engine/tween/ShakeDriver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"

namespace engine {

// One fixed-seed generator serves all shakes, so a shake's offsets depend on how many draws
// earlier shakes made.
RandomGenerator& ShakeDriver::Generator() {
    static RandomGenerator generator(0x5EED);
    return generator;
}

ShakeDriver::ShakeDriver(Transform& transform, Channel channel, float duration, const Vec3& strength,
                         int vibrato, float randomness, bool fadeOut)
    : _binding(transform), _channel(channel) {
    RandomGenerator& random = Generator();
    // Vibrato 10 over 0.5 s gives 5 random offsets, so 7 points with the zero at each end, and 6
    // segments.
    const int count = std::max(1, static_cast<int>(std::lround(static_cast<float>(std::max(0, vibrato)) *
                                                               std::max(0.0f, duration))));
    const float spread = std::clamp(randomness, 0.0f, 180.0f);
    _points.reserve(static_cast<std::size_t>(count + 2));
    _points.push_back(Vec3(0.0f));
    Vec3 direction = random.PointOnUnitSphere();
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            // Back the other way, strayed by up to `spread` degrees about some axis across it.
            Vec3 across = glm::cross(direction, random.PointOnUnitSphere());
            // The cross product vanishes when the random point lies along the direction. The fixed
            // vectors stand in so that the turn below still has an axis.
            if (glm::dot(across, across) < 1e-8f) across = glm::cross(direction, Vec3(0.0f, 1.0f, 0.3f));
            if (glm::dot(across, across) < 1e-8f) across = Vec3(1.0f, 0.0f, 0.0f);
            const float angle = random.Real(-spread, spread);
            direction = glm::normalize(math::AngleAxis(angle, across) * -direction);
        }
        // With 5 offsets the fading sizes are 1, 0.8, 0.6, 0.4 and 0.2.
        const float size = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(count) : 1.0f;
        _points.push_back(direction * strength * size);
    }
    _points.push_back(Vec3(0.0f));
}

Vec3 ShakeDriver::Offset(float x) const {
    if (x <= 0.0f || x >= 1.0f) return Vec3(0.0f);
    const int segments = static_cast<int>(_points.size()) - 1;
    const float s = x * static_cast<float>(segments);
    // The limit keeps k + 1 inside the list if rounding lifts s to the segment count. With 6
    // segments, x = 0.25 gives s = 1.5, halfway between points 1 and 2.
    const int k = std::min(static_cast<int>(s), segments - 1);
    const float f = s - static_cast<float>(k);
    const auto i = static_cast<std::size_t>(k);
    return _points[i] + (_points[i + 1] - _points[i]) * f;
}

void ShakeDriver::Begin(bool) {
    if (_channel == Position)
        _startPosition = _binding.transform->LocalPosition();
    else
        _startRotation = _binding.transform->LocalRotation();
}

void ShakeDriver::Apply(float eased, int) {
    Transform& t = *_binding.transform;
    const Vec3 offset = Offset(eased);
    if (_channel == Position) {
        t.SetLocalPosition(_startPosition + offset);
    } else {
        // At both ends the stored rotation is written as it is, so no rounding error remains.
        const bool rest = eased <= 0.0f || eased >= 1.0f;
        t.SetLocalRotation(rest ? _startRotation : glm::normalize(_startRotation * math::FromEuler(offset)));
    }
}

}  // namespace engine
