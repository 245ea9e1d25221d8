/*
 * Adds a decaying, alternating half-sine wave, scaled by the punch vector, to a start value
 * captured in Begin. Apply works from that stored start and not from the current value, so offsets
 * never pile up from frame to frame and Begin has to come first.
 */
#include "engine/tween/PunchDriver.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Two swings per vibrato: vibrato 10 over 0.5 s gives 10 swings. At least one is kept, since Wave
// divides by the count.
PunchDriver::PunchDriver(Transform& transform, Channel channel, const Vec3& punch, float duration,
                         int vibrato, float elasticity)
    : _binding(transform),
      _channel(channel),
      _punch(punch),
      _elasticity(std::clamp(elasticity, 0.0f, 1.0f)),
      _swings(std::max(1, static_cast<int>(std::lround(2.0f * static_cast<float>(std::max(0, vibrato)) *
                                                       std::max(0.0f, duration))))) {}

// With 10 swings, x = 0.25 falls halfway through swing 2 and gives 0.8; x = 0.35 falls halfway
// through swing 3 and gives -0.7 times the elasticity.
float PunchDriver::Wave(float x) const {
    if (x <= 0.0f || x >= 1.0f) return 0.0f;
    const float s = x * static_cast<float>(_swings);
    const int k = std::min(static_cast<int>(s), _swings - 1);
    const float f = s - static_cast<float>(k);
    // Each swing is half a sine; the swings shrink linearly so the last one is the smallest.
    const float size = 1.0f - static_cast<float>(k) / static_cast<float>(_swings);
    const float side = (k % 2 == 0) ? 1.0f : -_elasticity;
    return size * side * std::sin(kPi * f);
}

void PunchDriver::Begin(bool) {
    Transform& t = *_binding.transform;
    switch (_channel) {
        case Channel::Position:
            _startVector = t.LocalPosition();
            break;
        case Channel::Scale:
            _startVector = t.LocalScale();
            break;
        case Channel::Rotation:
            _startRotation = t.LocalRotation();
            break;
    }
}

void PunchDriver::Apply(float eased, int) {
    Transform& t = *_binding.transform;
    const Vec3 offset = _punch * Wave(eased);
    switch (_channel) {
        case Channel::Position:
            t.SetLocalPosition(_startVector + offset);
            break;
        case Channel::Scale:
            t.SetLocalScale(_startVector + offset);
            break;
        case Channel::Rotation:
            // Where the wave is zero the stored rotation is written unchanged, without rounding
            // from the multiplication.
            t.SetLocalRotation(Wave(eased) == 0.0f
                                   ? _startRotation
                                   : glm::normalize(_startRotation * math::FromEuler(offset)));
            break;
    }
}

}  // namespace engine
