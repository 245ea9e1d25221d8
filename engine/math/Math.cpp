/*
 * Implements the rotation, interpolation and angle helpers on glm. FromEuler and ToEuler must keep
 * the same order of turns, and LookRotation builds its axes for the same left-handed space. The
 * scalar helpers keep no state; SmoothDamp leaves its velocity with the caller.
 */
#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>

namespace engine::math {

Quat AngleAxis(float degrees, const Vec3& axis) {
    // The axis may have any length but zero, which cannot be normalised.
    return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quat FromEuler(const Vec3& degrees) {
    const Quat qx = AngleAxis(degrees.x, Vec3(1, 0, 0));
    const Quat qy = AngleAxis(degrees.y, Vec3(0, 1, 0));
    const Quat qz = AngleAxis(degrees.z, Vec3(0, 0, 1));
    // The rightmost factor acts first, which gives the order z, x, y. ToEuler's matrix entries
    // depend on this product.
    return qy * qx * qz;
}

namespace {
float Wrap360(float d) {
    float r = std::fmod(d, 360.0f);
    if (r < 0) r += 360.0f;
    // Adding 360 to a tiny negative remainder can round to exactly 360, which this brings back to
    // 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

Vec3 ToEuler(const Quat& qIn) {
    // For q = qy * qx * qz the rotation matrix is R = Ry * Rx * Rz, whose entries give
    // m[2][1] (row 1, column 2 in row-major terms) = -sin(x).
    const Quat q = glm::normalize(qIn);
    const glm::mat3 m = glm::mat3_cast(q);  // column-major: m[col][row]
    const float sinX = -m[2][1];
    float x, y, z;
    if (std::fabs(sinX) > 0.99999f) {
        // Gimbal lock: put all of the remaining turn into y.
        x = sinX > 0 ? 90.0f : -90.0f;
        // With x at 90 degrees, y and z turn about the same line and cannot be told apart: (90,
        // 30, 10) comes back as (90, 20, 0).
        z = 0.0f;
        y = std::atan2(-m[0][2], m[0][0]) * kRad2Deg;
    } else {
        x = std::asin(std::clamp(sinX, -1.0f, 1.0f)) * kRad2Deg;
        y = std::atan2(m[2][0], m[2][2]) * kRad2Deg;
        z = std::atan2(m[0][1], m[1][1]) * kRad2Deg;
    }
    return {Wrap360(x), Wrap360(y), Wrap360(z)};
}

Quat LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
    // A forward of nearly zero length has no direction, so no turn is applied.
    if (glm::dot(forwardIn, forwardIn) < 1e-12f) return Identity();
    const Vec3 f = glm::normalize(forwardIn);
    // Up cross forward, in this order, gives +X for up +Y and forward +Z; swapping them would
    // mirror the axes.
    Vec3 r = glm::cross(upIn, f);
    if (glm::dot(r, r) < 1e-12f) {
        // Up is parallel to forward: pick any perpendicular right axis.
        r = glm::cross(std::fabs(f.y) < 0.99f ? Vec3(0, 1, 0) : Vec3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;  // columns: where the local x, y, z axes go
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    return glm::slerp(a, b, Clamp01(t));
}

float Angle(const Quat& a, const Quat& b) {
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped. The upper limit keeps acos within its domain.
    const float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    // Differences below about 0.16 degrees read as exactly 0.
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

float InverseLerp(float a, float b, float v) {
    // Equal ends would divide by zero. Reversed ends work: from 10 to 0, the value 2.5 gives 0.75.
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    // Landing on the target when it is within one step prevents swinging around it.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * k;
    float result = target + (change + temp) * k;
    // Never overshoot the target.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = deltaTime > 0 ? (result - target) / deltaTime : 0.0f;
    }
    return result;
}

int RoundToInt(float v) {
    return static_cast<int>(std::nearbyint(v));
}

float Repeat(float t, float length) {
    if (length <= 0) return 0;
    // Floor makes negative input wrap upwards: -30 over 360 gives 330. The clamp catches rounding
    // at the ends.
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float DeltaAngle(float current, float target) {
    // Takes the shorter way round: from 350 to 10 gives 20, and from 10 to 350 gives 340, which
    // becomes -20.
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

Mat4 TRS(const Vec3& t, const Quat& r, const Vec3& s) {
    Mat4 m = glm::mat4_cast(r);
    // Scaling the columns equals rotation times scale, so points are scaled along local axes
    // before being turned.
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vec4(t, 1.0f);
    return m;
}

}  // namespace engine::math
