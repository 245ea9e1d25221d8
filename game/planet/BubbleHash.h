#pragma once
// The sphere colliders of one layer's bubbles while the planet is being built, for the build's tens of
// thousands of neighbour queries.
//
// Every bubble of a layer has a sphere collider of the same radius at its centre until the end of the
// build's frame. A query answers exactly as the physics world's sphere overlap would for those
// colliders: every bubble whose collider touches or lies inside the query sphere (the physics
// module's own sphere test), in the order the colliders were created, which is the bubbles'
// distribution order. The grid only narrows down the candidates.
//
// The grid is a dense block of cells over the layer's bounding box with the bubbles sorted by cell,
// built once in two linear passes; it never changes afterwards.
#include <algorithm>
#include <span>
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/Geometry.h"

namespace game {

class BubbleHash {
  public:
    // Cells as wide as a same-layer zone-search reach over two: the query of 1.1 units around a bubble
    // (plus the collider radius) then visits at most 5 x 5 x 5 cells, most of them empty or out of reach.
    static constexpr float kDefaultCellSize = 0.7f;

    void Build(std::span<const engine::Vec3> centres, float colliderRadius, float cellSize = kDefaultCellSize);
    void Clear();
    bool IsEmpty() const { return _count == 0; }
    int Count() const { return _count; }
    float ColliderRadius() const { return _colliderRadius; }

    // Indices (into the centres given to Build) of every collider that touches the sphere, ascending.
    void Query(const engine::Vec3& centre, float radius, std::vector<int>& out) const;

    // The same colliders, unordered, handed to visit(index) one by one.
    template <class F>
    void ForEachOverlap(const engine::Vec3& centre, float radius, F&& visit) const;

  private:
    struct CellRange {
        int x0, x1, y0, y1, z0, z1;
    };
    bool RangeOf(const engine::Vec3& centre, float reach, CellRange& r) const;
    int CellCoord(float v, float origin, int count) const;

    float _cellSize = kDefaultCellSize;
    float _invCellSize = 1.0f / kDefaultCellSize;
    float _colliderRadius = 0.0f;
    engine::Vec3 _origin{0.0f};
    int _nx = 0, _ny = 0, _nz = 0;
    int _count = 0;
    std::vector<int> _cellStart;          // per cell, into the sorted arrays; one extra entry at the end
    std::vector<int> _sortedIndex;        // bubble indices by cell, ascending inside a cell
    std::vector<engine::Vec3> _sortedCentre;  // their centres, in the same order
};

template <class F>
void BubbleHash::ForEachOverlap(const engine::Vec3& centre, float radius, F&& visit) const {
    if (_count == 0 || radius < 0.0f) return;
    // The cell pruning runs with a little slack, so that float rounding at a cell border can never
    // drop a collider the exact test would report.
    const float reach = (radius + _colliderRadius) * 1.0001f + 1e-4f;
    CellRange r;
    if (!RangeOf(centre, reach, r)) return;
    const float reach2 = reach * reach;
    for (int x = r.x0; x <= r.x1; ++x) {
        const float cx0 = _origin.x + static_cast<float>(x) * _cellSize;
        const float dx = std::max({cx0 - centre.x, 0.0f, centre.x - (cx0 + _cellSize)});
        for (int y = r.y0; y <= r.y1; ++y) {
            const float cy0 = _origin.y + static_cast<float>(y) * _cellSize;
            const float dy = std::max({cy0 - centre.y, 0.0f, centre.y - (cy0 + _cellSize)});
            const float dxy = dx * dx + dy * dy;
            if (dxy > reach2) continue;
            const int row = (x * _ny + y) * _nz;
            for (int z = r.z0; z <= r.z1; ++z) {
                const float cz0 = _origin.z + static_cast<float>(z) * _cellSize;
                const float dz = std::max({cz0 - centre.z, 0.0f, centre.z - (cz0 + _cellSize)});
                if (dxy + dz * dz > reach2) continue;
                const int cell = row + z;
                const int end = _cellStart[static_cast<std::size_t>(cell) + 1];
                for (int i = _cellStart[static_cast<std::size_t>(cell)]; i < end; ++i) {
                    if (engine::geometry::SpheresOverlap(centre, radius, _sortedCentre[static_cast<std::size_t>(i)],
                                                         _colliderRadius))
                        visit(_sortedIndex[static_cast<std::size_t>(i)]);
                }
            }
        }
    }
}

}  // namespace game
