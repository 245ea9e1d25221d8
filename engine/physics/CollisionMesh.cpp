/*
 * Checks a triangle mesh and derives its box and texture coordinates. UvAt checks the triangle
 * number but not the index values, so it relies on a mesh for which Problem returned an empty
 * string.
 */
#include "engine/physics/CollisionMesh.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

std::string CollisionMesh::Problem() const {
    if (positions.empty()) return "it has no vertices";
    if (indices.empty()) return "it has no triangles";
    if (indices.size() % 3 != 0)
        return Log::Cat("its index count ", indices.size(), " is not a multiple of 3");
    if (!uvs.empty() && uvs.size() != positions.size())
        return Log::Cat("it has ", uvs.size(), " texture coordinates for ", positions.size(), " vertices");
    for (uint32_t i : indices)
        if (i >= positions.size())
            return Log::Cat("index ", i, " is past its ", positions.size(), " vertices");
    for (const Vec3& p : positions)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return "a vertex is not finite";
    return {};
}

Bounds CollisionMesh::LocalBounds() const {
    if (positions.empty()) return {};
    // Starting from a vertex rather than zero keeps the origin out of a box that does not reach
    // it.
    Vec3 lo = positions[0], hi = positions[0];
    for (const Vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Bounds::FromMinMax(lo, hi);
}

Vec2 CollisionMesh::UvAt(int triangle, const Vec3& barycentric) const {
    const std::size_t base = static_cast<std::size_t>(triangle) * 3;
    // The sign needs its own test: for triangle -1, base + 3 wraps round to 0 and would pass the
    // size check.
    if (uvs.empty() || triangle < 0 || base + 3 > indices.size()) return Vec2(0.0f);
    return uvs[indices[base]] * barycentric.x + uvs[indices[base + 1]] * barycentric.y +
           uvs[indices[base + 2]] * barycentric.z;
}

}  // namespace engine
