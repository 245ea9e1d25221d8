#pragma once
// Exact tests between simple shapes, shared by the collider queries and the sphere hash so that every
// path answers the same.
#include "engine/math/Math.h"

namespace engine::geometry {

// Touching counts as overlapping.
inline bool SpheresOverlap(const Vec3& a, float ra, const Vec3& b, float rb) {
    const Vec3 d = a - b;
    const float r = ra + rb;
    return glm::dot(d, d) <= r * r;
}

// The point of an oriented box nearest to p (p itself when inside).
Vec3 ClosestPointOnBox(const Vec3& p, const Vec3& center, const Quat& rotation, const Vec3& halfExtents);
Vec3 ClosestPointOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c);

struct RayResult {
    float distance = 0;
    Vec3 normal{0.0f};
    Vec3 barycentric{0.0f};  // triangles only
};

// Rays take a unit direction. A ray that starts inside a solid (sphere, box) does not hit it.
bool RaySphere(const Vec3& origin, const Vec3& dir, float maxDistance, const Vec3& center, float radius,
               RayResult& out);
bool RayBox(const Vec3& origin, const Vec3& dir, float maxDistance, const Vec3& center, const Quat& rotation,
            const Vec3& halfExtents, RayResult& out);
// Both faces count; the normal faces back along the ray.
bool RayTriangle(const Vec3& origin, const Vec3& dir, float maxDistance, const Vec3& a, const Vec3& b,
                 const Vec3& c, RayResult& out);

inline float MaxAbsComponent(const Vec3& v) {
    return glm::max(glm::abs(v.x), glm::max(glm::abs(v.y), glm::abs(v.z)));
}

}  // namespace engine::geometry
