/*
 * Finds the spheres touching a query sphere by hashing their centres into cubic grid cells, with
 * the layer as part of the key. A slot leads through _entries to a cell and a position in its
 * packed arrays, and Place, Take and Rehash must keep that link in step with the slot stored in
 * each Info. A cell's box and largest radius may be wider than its present spheres need but not
 * narrower, so Query can skip cells by them and leave the rest to the exact test.
 */
#include "engine/physics/SphereHash.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Geometry.h"

namespace engine {

namespace {
// The bias keeps negative cells non-negative for packing: cell -3 is stored as 262141.
constexpr int kCoordBias = 1 << 18;  // cell coordinates are kept in 19 bits each
constexpr int kCoordMax = (1 << 19) - 1;

// Folds high bits down before and after the multiply, because the table mask reads only low bits
// while y, x and the layer sit higher in the key.
uint64_t Mix(uint64_t k) {
    k ^= k >> 31;
    k *= 0x9E3779B97F4A7C15ull;
    k ^= k >> 29;
    return k;
}

// Squared distance from p to the box [lo, hi].
float SqrDistanceToBox(const Vec3& p, const Vec3& lo, const Vec3& hi) {
    // Each axis gives the distance outside the box, or 0 within it: lo 2, hi 5 and p 7 give
    // max(max(-5, 0), 2) = 2.
    const Vec3 d = glm::max(glm::max(lo - p, Vec3(0.0f)), p - hi);
    return glm::dot(d, d);
}
}  // namespace

SphereHash::SphereHash(float cellSize) : _cellSize(cellSize), _invCellSize(1.0f / cellSize) {
    _table.resize(1024);
}

int SphereHash::CellCoord(float v) const {
    const float f = std::floor(v * _invCellSize);
    // Clamped while still a float, as casting an out-of-range value to int is undefined. Far
    // positions share the edge cells and are still found, since Query clamps its range the same
    // way.
    const float clamped = std::clamp(f + static_cast<float>(kCoordBias), 0.0f, static_cast<float>(kCoordMax));
    return static_cast<int>(clamped);
}

uint64_t SphereHash::KeyOf(int layer, int x, int y, int z) const {
    return (static_cast<uint64_t>(layer) << 57) | (static_cast<uint64_t>(x) << 38) |
           (static_cast<uint64_t>(y) << 19) | static_cast<uint64_t>(z);
}

uint64_t SphereHash::KeyOf(int layer, const Vec3& p) const {
    return KeyOf(layer, CellCoord(p.x), CellCoord(p.y), CellCoord(p.z));
}

// Linear probing up to the first free place. It ends because FindOrAddCell keeps at least half the
// table free, and emptied cells stay listed so that no probe chain is cut.
int SphereHash::FindCell(uint64_t key) const {
    const std::size_t mask = _table.size() - 1;
    for (std::size_t i = Mix(key) & mask;; i = (i + 1) & mask) {
        const TableSlot& t = _table[i];
        if (t.cell < 0) return -1;
        if (t.key == key) return t.cell;
    }
}

int SphereHash::FindOrAddCell(uint64_t key) {
    // Comes before the probe because it replaces the table and renumbers the cells. With 1024
    // places the 513th cell triggers it: (512 + 1) * 2 = 1026.
    if ((_cells.size() + 1) * 2 > _table.size()) Rehash();
    const std::size_t mask = _table.size() - 1;
    for (std::size_t i = Mix(key) & mask;; i = (i + 1) & mask) {
        TableSlot& t = _table[i];
        if (t.cell < 0) {
            t.key = key;
            t.cell = static_cast<int>(_cells.size());
            _cells.emplace_back().key = key;
            return t.cell;
        }
        if (t.key == key) return t.cell;
    }
}

void SphereHash::Rehash() {
    // Drop the cells that have gone empty, then size the table for the rest.
    std::vector<Cell> old = std::move(_cells);
    _cells.clear();
    for (Cell& c : old) {
        if (c.spheres.empty()) continue;
        const int cell = static_cast<int>(_cells.size());
        for (std::size_t i = 0; i < c.info.size(); ++i) {
            // Dropping empty cells moves later ones down, so the entries must follow to the new
            // index.
            Entry& e = _entries[static_cast<std::size_t>(c.info[i].slot)];
            e.cell = cell;
            e.index = static_cast<int>(i);
        }
        // The box of the centres, tight again.
        c.lo = c.hi = Vec3(c.spheres[0]);
        c.maxRadius = 0;
        for (const Vec4& s : c.spheres) {
            c.lo = glm::min(c.lo, Vec3(s));
            c.hi = glm::max(c.hi, Vec3(s));
            c.maxRadius = std::max(c.maxRadius, s.w);
        }
        _cells.push_back(std::move(c));
    }
    // Leaves the table at most a quarter full to put off the next rehash: 512 kept cells need 513
    // * 4 = 2052 places, so the size becomes 4096.
    std::size_t size = 1024;
    while ((_cells.size() + 1) * 4 > size) size *= 2;
    _table.assign(size, TableSlot{});
    const std::size_t mask = size - 1;
    for (std::size_t cell = 0; cell < _cells.size(); ++cell) {
        std::size_t i = Mix(_cells[cell].key) & mask;
        while (_table[i].cell >= 0) i = (i + 1) & mask;
        _table[i].key = _cells[cell].key;
        _table[i].cell = static_cast<int>(cell);
    }
}

// The slot must be in no cell at this point, being either new or just taken out. The cell is
// looked up before any reference is held, since the lookup may rehash and move every cell.
void SphereHash::Place(int slot, const Vec4& sphere, const Info& info, int layer) {
    const int index = FindOrAddCell(KeyOf(layer, Vec3(sphere)));
    Cell& cell = _cells[static_cast<std::size_t>(index)];
    if (cell.spheres.empty()) {
        cell.lo = cell.hi = Vec3(sphere);
        cell.maxRadius = sphere.w;
    } else {
        cell.lo = glm::min(cell.lo, Vec3(sphere));
        cell.hi = glm::max(cell.hi, Vec3(sphere));
        cell.maxRadius = std::max(cell.maxRadius, sphere.w);
    }
    Entry& e = _entries[static_cast<std::size_t>(slot)];
    e.cell = index;
    e.index = static_cast<int>(cell.spheres.size());
    e.layer = layer;
    cell.spheres.push_back(sphere);
    cell.info.push_back(info);
    _maxRadius = std::max(_maxRadius, sphere.w);
    _layersPresent |= 1u << layer;
}

// Fills the gap with the cell's last sphere, so removal takes constant time but changes the order.
// The moved sphere's entry is corrected before e is reset; if the removed sphere is itself the
// last, it still ends at -1.
void SphereHash::Take(int slot, Info& info) {
    Entry& e = _entries[static_cast<std::size_t>(slot)];
    Cell& cell = _cells[static_cast<std::size_t>(e.cell)];
    const std::size_t i = static_cast<std::size_t>(e.index);
    info = cell.info[i];
    cell.spheres[i] = cell.spheres.back();
    cell.info[i] = cell.info.back();
    _entries[static_cast<std::size_t>(cell.info[i].slot)].index = e.index;
    cell.spheres.pop_back();
    cell.info.pop_back();
    e.cell = -1;
    e.index = -1;
}

int SphereHash::Insert(Collider* collider, uint64_t sequence, const Vec3& center, float radius, int layer,
                       bool trigger) {
    int slot;
    if (!_free.empty()) {
        slot = _free.back();
        _free.pop_back();
    } else {
        slot = static_cast<int>(_entries.size());
        _entries.emplace_back();
    }
    ++_count;
    // Clamping keeps the layer within the 32 bits of _layersPresent.
    Place(slot, Vec4(center, radius), Info{collider, sequence, slot, trigger}, std::clamp(layer, 0, 31));
    return slot;
}

void SphereHash::Update(int slot, const Vec3& center, float radius, int layer, bool trigger) {
    layer = std::clamp(layer, 0, 31);
    Entry& e = _entries[static_cast<std::size_t>(slot)];
    Cell& cell = _cells[static_cast<std::size_t>(e.cell)];
    // Within the same cell no lookup is needed. The bounds only widen here, even when the sphere
    // shrinks or moves inwards.
    if (layer == e.layer && KeyOf(layer, center) == cell.key) {
        const std::size_t i = static_cast<std::size_t>(e.index);
        cell.spheres[i] = Vec4(center, radius);
        cell.info[i].trigger = trigger;
        cell.lo = glm::min(cell.lo, center);
        cell.hi = glm::max(cell.hi, center);
        cell.maxRadius = std::max(cell.maxRadius, radius);
        _maxRadius = std::max(_maxRadius, radius);
        return;
    }
    Info info;
    Take(slot, info);
    info.trigger = trigger;
    Place(slot, Vec4(center, radius), info, layer);
}

void SphereHash::Remove(int slot) {
    Info info;
    Take(slot, info);
    _free.push_back(slot);
    if (--_count == 0) {
        // Start afresh so the query reach and the layer set shrink again.
        _entries.clear();
        _free.clear();
        _cells.clear();
        _table.assign(1024, TableSlot{});
        _maxRadius = 0;
        _layersPresent = 0;
    }
}

void SphereHash::Query(const Vec3& center, float radius, LayerMask mask, bool triggers,
                       std::vector<Hit>& out) const {
    uint32_t layers = mask.bits & _layersPresent;
    if (layers == 0 || radius < 0) return;
    // A touching sphere's centre can be as far off as both radii together. With cell size 1, both
    // radii 0.5 and a centre at 0.2, x runs from cell -1 to 1.
    const float reach = radius + _maxRadius;
    const int x0 = CellCoord(center.x - reach), x1 = CellCoord(center.x + reach);
    const int y0 = CellCoord(center.y - reach), y1 = CellCoord(center.y + reach);
    const int z0 = CellCoord(center.z - reach), z1 = CellCoord(center.z + reach);
    while (layers) {
        // Takes the lowest layer left and then clears its bit: binary 0110 visits layer 1, then 2.
        const int layer = __builtin_ctz(layers);
        layers &= layers - 1;
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                for (int z = z0; z <= z1; ++z) {
                    const int index = FindCell(KeyOf(layer, x, y, z));
                    if (index < 0) continue;
                    const Cell& cell = _cells[static_cast<std::size_t>(index)];
                    const float cellReach = radius + cell.maxRadius;
                    if (cell.spheres.empty() ||
                        SqrDistanceToBox(center, cell.lo, cell.hi) > cellReach * cellReach)
                        continue;
                    const std::size_t n = cell.spheres.size();
                    // Branch-free: about half the candidates hit, which no predictor guesses.
                    const std::size_t base = out.size();
                    // Room for the whole cell lets every candidate be written untested; the resize
                    // after the loop cuts off the unused end.
                    out.resize(base + n);
                    Hit* write = out.data() + base;
                    for (std::size_t i = 0; i < n; ++i) {
                        const Vec4& s = cell.spheres[i];
                        const Info& info = cell.info[i];
                        *write = Hit(info.sequence, info.collider);
                        // Moves on by 1 for a hit and 0 otherwise, so the next candidate
                        // overwrites a rejected one. The bitwise operators avoid the branches that
                        // && and || may bring.
                        write += geometry::SpheresOverlap(center, radius, Vec3(s), s.w) &
                                 (triggers | !info.trigger);
                    }
                    out.resize(static_cast<std::size_t>(write - out.data()));
                }
    }
}

}  // namespace engine
