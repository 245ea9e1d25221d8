/*
 * Finds nearest points and ray hits for spheres, oriented boxes and triangles with free functions
 * that keep no state. Each ray test rejects misses step by step and writes to out only once the
 * hit is certain, so a miss leaves the caller's result as it was. The distances come out in world
 * units only because dir has unit length.
 */
#include "engine/physics/Geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::geometry {

// Turns p into the box's own axes, where the nearest point is a clamp per axis, then turns the
// result back. With no rotation, center 0 and half extents of 1, (3, 0.5, 0) gives (1, 0.5, 0).
Vec3 ClosestPointOnBox(const Vec3& p, const Vec3& center, const Quat& rotation, const Vec3& halfExtents) {
    const Vec3 local = glm::inverse(rotation) * (p - center);
    const Vec3 clamped = glm::clamp(local, -halfExtents, halfExtents);
    return center + rotation * clamped;
}

// Walks the Voronoi regions of the triangle: the three vertices, the three edges, then the face.
Vec3 ClosestPointOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const Vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    // d1 - d3 equals the squared length of ab, so the quotient is the fraction along the edge.
    // With ab 4 long and p projecting 1 unit along it, d1 = 4 and d3 = -12, giving 4 / 16 = 0.25.
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const Vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

bool RaySphere(const Vec3& origin, const Vec3& dir, float maxDistance, const Vec3& center, float radius,
               RayResult& out) {
    const Vec3 m = origin - center;
    const float c = glm::dot(m, m) - radius * radius;
    if (c <= 0) return false;  // starts inside (or on) the sphere
    const float b = glm::dot(m, dir);
    if (b > 0) return false;  // outside and pointing away
    const float disc = b * b - c;
    if (disc < 0) return false;
    // The smaller root is the entry point. From 5 units away, aimed at the middle of a unit
    // sphere, b = -5, c = 24 and disc = 1, so t = 4.
    const float t = -b - std::sqrt(disc);
    if (t < 0 || t > maxDistance) return false;
    out.distance = t;
    out.normal = glm::normalize(origin + dir * t - center);
    return true;
}

bool RayBox(const Vec3& origin, const Vec3& dir, float maxDistance, const Vec3& center, const Quat& rotation,
            const Vec3& halfExtents, RayResult& out) {
    const Quat inv = glm::inverse(rotation);
    const Vec3 o = inv * (origin - center);
    const Vec3 d = inv * dir;
    float tMin = 0, tMax = maxDistance;
    int axis = -1;
    float sign = 0;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        if (o[i] < -halfExtents[i] || o[i] > halfExtents[i]) inside = false;
        // A ray parallel to this pair of faces would divide by about zero. It either misses
        // outright or is not limited by this axis.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < -halfExtents[i] || o[i] > halfExtents[i]) return false;
            continue;
        }
        const float inv_d = 1.0f / d[i];
        float t1 = (-halfExtents[i] - o[i]) * inv_d;
        float t2 = (halfExtents[i] - o[i]) * inv_d;
        float s = -1.0f;
        // A swap means the ray comes in through the high face, so the normal points along the
        // positive axis.
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1.0f;
        }
        if (t1 > tMin) {
            tMin = t1;
            axis = i;
            sign = s;
        }
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return false;
    }
    if (inside || axis < 0) return false;
    Vec3 n(0.0f);
    n[axis] = sign;
    out.distance = tMin;
    out.normal = rotation * n;
    return true;
}

// Moller-Trumbore, without culling either face.
bool RayTriangle(const Vec3& origin, const Vec3& dir, float maxDistance, const Vec3& a, const Vec3& b,
                 const Vec3& c, RayResult& out) {
    const Vec3 e1 = b - a, e2 = c - a;
    const Vec3 p = glm::cross(dir, e2);
    const float det = glm::dot(e1, p);
    // Near zero the ray runs along the triangle's plane, or the triangle has no area.
    if (std::fabs(det) < 1e-12f) return false;
    const float invDet = 1.0f / det;
    const Vec3 s = origin - a;
    const float u = glm::dot(s, p) * invDet;
    if (u < 0 || u > 1) return false;
    const Vec3 q = glm::cross(s, e1);
    const float v = glm::dot(dir, q) * invDet;
    if (v < 0 || u + v > 1) return false;
    const float t = glm::dot(e2, q) * invDet;
    if (t < 0 || t > maxDistance) return false;
    Vec3 n = glm::cross(e1, e2);
    const float len = glm::length(n);
    if (len <= 0) return false;
    n /= len;
    if (glm::dot(n, dir) > 0) n = -n;
    out.distance = t;
    out.normal = n;
    // The weights follow a, b, c: u = 0.25 and v = 0.5 give (0.25, 0.25, 0.5).
    out.barycentric = Vec3(1.0f - u - v, u, v);
    return true;
}

}  // namespace engine::geometry
