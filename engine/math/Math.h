#pragma once
// Vector, quaternion and matrix types of the engine, on glm.
//
// Space: left-handed, Y up, +Z forward. Euler angles are in degrees and apply z, then x, then y
// (so q = qy * qx * qz). A positive angle about an axis turns clockwise when seen looking along
// that axis. The only place where handedness shows is the projection (engine/render flips z there).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

namespace math {

inline Quat Identity() {
    return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// Rotation by Euler angles in degrees, applied z, then x, then y.
Quat FromEuler(const Vec3& degrees);
// The Euler angles (degrees, each in [0, 360)) of a rotation, inverse of FromEuler.
Vec3 ToEuler(const Quat& q);
Quat AngleAxis(float degrees, const Vec3& axis);
// A rotation whose forward (+Z) looks along `forward` and whose up is as close to `up` as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
Quat Slerp(const Quat& a, const Quat& b, float t);
// The angle in degrees between two rotations.
float Angle(const Quat& a, const Quat& b);

inline Vec3 Forward(const Quat& q) {
    return q * Vec3(0, 0, 1);
}
inline Vec3 Up(const Quat& q) {
    return q * Vec3(0, 1, 0);
}
inline Vec3 Right(const Quat& q) {
    return q * Vec3(1, 0, 0);
}

inline float Clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * Clamp01(t);
}
float InverseLerp(float a, float b, float v);
float MoveTowards(float current, float target, float maxDelta);
// Critically damped smoothing toward a target; velocity is carried between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
// Rounds to the nearest integer, halves to the even neighbour.
int RoundToInt(float v);
float Repeat(float t, float length);
float DeltaAngle(float currentDegrees, float targetDegrees);

// Translation, rotation, scale to a matrix.
Mat4 TRS(const Vec3& t, const Quat& r, const Vec3& s);

}  // namespace math
}  // namespace engine
