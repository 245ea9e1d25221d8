#pragma once
// A spatial hash of small static spheres, one grid per physics layer, for the bulk of sphere-overlap
// queries (a planet build asks tens of thousands of them in one frame). It answers exactly like the
// sphere-versus-sphere test: the grid only narrows down the candidates.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"

namespace engine {

class Collider;

class SphereHash {
  public:
    // What a query finds: the collider with its creation sequence (for ordering without touching it).
    using Hit = std::pair<uint64_t, Collider*>;

    explicit SphereHash(float cellSize = 1.0f);

    float CellSize() const { return _cellSize; }
    int Count() const { return _count; }

    // Returns the entry's slot.
    int Insert(Collider* collider, uint64_t sequence, const Vec3& center, float radius, int layer,
               bool trigger);
    void Update(int slot, const Vec3& center, float radius, int layer, bool trigger);
    void Remove(int slot);

    // Appends every entry on a layer of the mask whose sphere touches the query sphere (unordered);
    // triggers only when asked.
    void Query(const Vec3& center, float radius, LayerMask mask, bool triggers, std::vector<Hit>& out) const;

  private:
    struct Info {
        Collider* collider = nullptr;
        uint64_t sequence = 0;
        int slot = -1;
        bool trigger = false;
    };
    // A cell keeps its spheres packed (centre and radius side by side) for the query loop, and the
    // box of their centres so that a query can pass over cells it cannot reach.
    struct Cell {
        uint64_t key = 0;
        Vec3 lo{0.0f}, hi{0.0f};
        float maxRadius = 0;
        std::vector<Vec4> spheres;
        std::vector<Info> info;
    };
    struct TableSlot {
        uint64_t key = 0;
        int cell = -1;  // -1: free
    };
    struct Entry {  // where a slot's sphere lives
        int cell = -1;
        int index = -1;
        int layer = 0;
    };

    uint64_t KeyOf(int layer, const Vec3& p) const;
    uint64_t KeyOf(int layer, int x, int y, int z) const;
    int CellCoord(float v) const;
    int FindCell(uint64_t key) const;
    int FindOrAddCell(uint64_t key);
    void Place(int slot, const Vec4& sphere, const Info& info, int layer);
    void Take(int slot, Info& info);
    void Rehash();

    float _cellSize;
    float _invCellSize;
    std::vector<Entry> _entries;
    std::vector<int> _free;
    std::vector<TableSlot> _table;  // open addressing, power-of-two size
    std::vector<Cell> _cells;
    int _count = 0;
    float _maxRadius = 0;         // largest radius held since the hash was last empty
    uint32_t _layersPresent = 0;  // layers that hold entries, or did since the hash was last empty
};

}  // namespace engine
