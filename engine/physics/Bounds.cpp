/*
 * Box tests and growth computed from a centre and half-extents, with faces counted as part of the
 * box.
 */
#include "engine/physics/Bounds.h"

#include <glm/common.hpp>

namespace engine {

Bounds Bounds::FromMinMax(const Vec3& min, const Vec3& max) {
    return Bounds{(min + max) * 0.5f, (max - min) * 0.5f};
}

bool Bounds::Contains(const Vec3& point) const {
    const Vec3 lo = Min(), hi = Max();
    return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
           point.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& other) const {
    // Two boxes meet when, on every axis, their centres are no further apart than their
    // half-extents added together; touching counts.
    const Vec3 d = glm::abs(center - other.center);
    const Vec3 e = extents + other.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

// Growing moves both centre and extents, so the box is rebuilt from its corners. A default box is
// a point at the origin, which stays inside as it grows.
void Bounds::Encapsulate(const Vec3& point) {
    *this = FromMinMax(glm::min(Min(), point), glm::max(Max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
    *this = FromMinMax(glm::min(Min(), other.Min()), glm::max(Max(), other.Max()));
}

Vec3 Bounds::ClosestPoint(const Vec3& point) const {
    return glm::clamp(point, Min(), Max());
}

float Bounds::SqrDistance(const Vec3& point) const {
    // Zero for a point inside, as clamping leaves it unchanged.
    const Vec3 d = point - ClosestPoint(point);
    return glm::dot(d, d);
}

}  // namespace engine
