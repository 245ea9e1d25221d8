#pragma once
// An axis-aligned box in world space, kept as a centre and half-extents.
#include "engine/math/Math.h"

namespace engine {

struct Bounds {
    Vec3 center{0.0f};
    Vec3 extents{0.0f};  // half the size along each axis

    static Bounds FromMinMax(const Vec3& min, const Vec3& max);

    Vec3 Min() const { return center - extents; }
    Vec3 Max() const { return center + extents; }
    Vec3 Size() const { return extents * 2.0f; }

    bool Contains(const Vec3& point) const;
    bool Intersects(const Bounds& other) const;
    // Grows the box so that it holds the point (or the other box).
    void Encapsulate(const Vec3& point);
    void Encapsulate(const Bounds& other);
    Vec3 ClosestPoint(const Vec3& point) const;
    float SqrDistance(const Vec3& point) const;
};

}  // namespace engine
