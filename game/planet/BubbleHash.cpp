/*
 * Sorts a layer's sphere centres into a dense block of cells and finds those a query sphere
 * touches. Build measures the bounding box, counts the centres per cell and stores each cell's
 * centres as one contiguous run. Queries turn their reach into a clamped cell range with RangeOf
 * and test only the runs inside it. They read what the last Build stored, so moved centres need a
 * new Build.
 */
#include "game/planet/BubbleHash.h"

#include <cmath>

namespace game {

void BubbleHash::Build(std::span<const engine::Vec3> centres, float colliderRadius, float cellSize) {
    Clear();
    _colliderRadius = colliderRadius;
    _cellSize = cellSize > 0.0f ? cellSize : kDefaultCellSize;
    _invCellSize = 1.0f / _cellSize;
    _count = static_cast<int>(centres.size());
    if (_count == 0) return;

    engine::Vec3 lo = centres[0], hi = centres[0];
    for (const engine::Vec3& c : centres) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    _origin = lo;
    // The extra cell holds the centre on the upper face and keeps a flat axis one cell wide:
    // extent 1.5 with cells of 0.7 gives floor(2.14) + 1 = 3.
    auto cellsAlong = [&](float extent) { return static_cast<int>(std::floor(extent * _invCellSize)) + 1; };
    _nx = cellsAlong(hi.x - lo.x);
    _ny = cellsAlong(hi.y - lo.y);
    _nz = cellsAlong(hi.z - lo.z);
    const std::size_t cells = static_cast<std::size_t>(_nx) * static_cast<std::size_t>(_ny) * static_cast<std::size_t>(_nz);

    // Counting sort by cell: bubbles keep their ascending order inside each cell.
    std::vector<int> cellOf(centres.size());
    _cellStart.assign(cells + 1, 0);
    for (std::size_t i = 0; i < centres.size(); ++i) {
        const engine::Vec3& c = centres[i];
        const int x = CellCoord(c.x, _origin.x, _nx);
        const int y = CellCoord(c.y, _origin.y, _ny);
        const int z = CellCoord(c.z, _origin.z, _nz);
        const int cell = (x * _ny + y) * _nz + z;
        cellOf[i] = cell;
        // Counted one entry late, so the running sum below leaves each cell's start: counts 2, 0,
        // 3 become 0, 2, 2, 5.
        ++_cellStart[static_cast<std::size_t>(cell) + 1];
    }
    for (std::size_t c = 1; c <= cells; ++c) _cellStart[c] += _cellStart[c - 1];
    // A copy, because the slots advance while filling and _cellStart must keep the starts.
    std::vector<int> fill(_cellStart.begin(), _cellStart.end() - 1);
    _sortedIndex.resize(centres.size());
    _sortedCentre.resize(centres.size());
    for (std::size_t i = 0; i < centres.size(); ++i) {
        const int slot = fill[static_cast<std::size_t>(cellOf[i])]++;
        _sortedIndex[static_cast<std::size_t>(slot)] = static_cast<int>(i);
        _sortedCentre[static_cast<std::size_t>(slot)] = centres[i];
    }
}

void BubbleHash::Clear() {
    _count = 0;
    _nx = _ny = _nz = 0;
    _cellStart.clear();
    _cellStart.shrink_to_fit();
    _sortedIndex.clear();
    _sortedIndex.shrink_to_fit();
    _sortedCentre.clear();
    _sortedCentre.shrink_to_fit();
}

int BubbleHash::CellCoord(float v, float origin, int count) const {
    const float f = std::floor((v - origin) * _invCellSize);
    // Written negated so that NaN also lands in cell 0; both bounds are checked before the cast,
    // which is undefined for values an int cannot hold.
    if (!(f >= 0.0f)) return 0;
    if (f >= static_cast<float>(count - 1)) return count - 1;
    return static_cast<int>(f);
}

bool BubbleHash::RangeOf(const engine::Vec3& centre, float reach, CellRange& r) const {
    // A collider outside the grid's block cannot be reached: every centre lies inside it.
    auto range = [&](float c, float origin, int count, int& a, int& b) {
        const float lo = std::floor((c - reach - origin) * _invCellSize);
        const float hi = std::floor((c + reach - origin) * _invCellSize);
        // On false, r may be only partly written, so callers must not read it.
        if (!(hi >= 0.0f) || !(lo <= static_cast<float>(count - 1))) return false;
        a = lo < 0.0f ? 0 : static_cast<int>(lo);
        b = hi > static_cast<float>(count - 1) ? count - 1 : static_cast<int>(hi);
        return true;
    };
    return range(centre.x, _origin.x, _nx, r.x0, r.x1) && range(centre.y, _origin.y, _ny, r.y0, r.y1) &&
           range(centre.z, _origin.z, _nz, r.z0, r.z1);
}

void BubbleHash::Query(const engine::Vec3& centre, float radius, std::vector<int>& out) const {
    out.clear();
    // Hits arrive cell by cell, so indices ascend only within a cell until the sort below.
    ForEachOverlap(centre, radius, [&](int index) { out.push_back(index); });
    // Small lists: insertion sort beats the general sort here.
    for (std::size_t i = 1; i < out.size(); ++i) {
        const int v = out[i];
        std::size_t j = i;
        for (; j > 0 && out[j - 1] > v; --j) out[j] = out[j - 1];
        out[j] = v;
    }
}

}  // namespace game
