/*
 * Holds an angle in radians and wraps it into -pi..pi whenever it is set or added to.
 */
#include "game/kettlewick/Radian.h"

#include <cmath>
#include <numbers>

namespace Kettlewick {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;
float Sign(float v) {
    return v < 0.0f ? -1.0f : 1.0f;
}
}  // namespace

void Radian::SetAngle(float value) {
    if (value >= -kPi && value <= kPi) {
        _value = value;
        return;
    }
    // Starts from the nearer limit and adds the rest: 4 becomes pi plus 0.858, which Add wraps to
    // about -2.283.
    const float s = Sign(value);
    _value = s * kPi;
    Add(value - s * kPi);
}

void Radian::SetAngle(float fromX, float fromY, float toX, float toY) {
    SetAngle(std::atan2(toY - fromY, toX - fromX));
}

void Radian::Add(float addValue) {
    const float s = Sign(addValue);
    // The remainder is under one turn, so a single correction below is enough.
    float a = std::fmod(addValue, 2.0f * kPi);
    a += _value;
    _value = a * s > kPi ? a - 2.0f * s * kPi : a;
}

float Radian::ToDegrees() const {
    return _value * 180.0f / kPi;
}
float Radian::Cos() const {
    return std::cos(_value);
}
float Radian::Sin() const {
    return std::sin(_value);
}

}  // namespace Kettlewick
