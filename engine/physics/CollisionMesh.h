#pragma once
// A triangle mesh for collision: positions, one texture coordinate per vertex, and three indices per
// triangle. Shared (read-only) by the mesh colliders that use it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/Bounds.h"

namespace engine {

struct CollisionMesh {
    std::vector<Vec3> positions;
    std::vector<Vec2> uvs;  // empty, or one per position
    std::vector<uint32_t> indices;

    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
    // Empty when the mesh can be used; otherwise what is wrong with it.
    std::string Problem() const;
    Bounds LocalBounds() const;
    // Texture coordinates at barycentric weights (w0, w1, w2) of a triangle; (0, 0) without uvs.
    Vec2 UvAt(int triangle, const Vec3& barycentric) const;
};

}  // namespace engine
