#pragma once
// The contact gate's scratch for one step (see PhysicsWorld::DecideGates): the moving sphere bodies
// that may be kept out of Bullet, the other colliders they may meet, a spatial hash over both, and the
// sphere pairs the gate resolves itself.
// Kept between steps only to reuse its memory.
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

struct PhysicsWorld::Gates {
    struct Sphere {
        RigidBody* body = nullptr;
        Collider* part = nullptr;
        Vec3 centre{0.0f};    // the middle of its path through the step
        Vec3 velocity{0.0f};  // what it takes into the step
        float radius = 0;
        float reach = 0;      // how far from the middle its surface may come during the step, with a margin
        uint32_t layer = 0;   // its layer's bit
        uint32_t meets = 0;   // the layers it may meet
        bool near = false;    // something besides the gate's spheres may reach it: Bullet's to handle
        int group = -1;       // union-find over the sphere pairs that may touch: its parent, -1 a root
        Vec3 position{0.0f};  // where it starts the step
    };
    // Two gate spheres that may touch within the step. Where neither they nor any sphere they are
    // linked to through such pairs may meet anything else, the pair is resolved here rather than by
    // Bullet: a falling swarm of equal spheres costs Bullet a broadphase, islands and a solver, and all
    // it needs is to be kept from passing through itself.
    struct Pair {
        int a = -1, b = -1;
        Vec3 normal{0.0f};    // from a toward b, as the step begins
        float gap = 0;        // between the surfaces as the step begins (negative: overlapping)
        float massShare = 0;  // 1 / (1/ma + 1/mb)
        float target = 0;     // the least speed of separation the contact allows
        float impulse = 0;    // accumulated along the normal
    };
    // What the pair tests read of a sphere.
    struct Hot {
        Vec3 centre{0.0f};
        float radius = 0;
        Vec3 velocity{0.0f};
        uint32_t layer = 0;
        uint32_t meets = 0;
    };
    struct Other {
        Collider* collider = nullptr;
        Bounds box;  // where it may be during the step
    };
    // The key of a slot no cell holds (cell keys leave the top bit clear).
    static constexpr uint64_t kNoKey = ~uint64_t{0};
    // A slot's cell and its run of spheres, packed apart from the rest of the slot: the neighbour
    // lookups read only these.
    struct Key {
        uint64_t cell = kNoKey;
        int start = 0;  // its spheres' first place in the cell-ordered arrays
        int count = 0;  // spheres in the cell
    };
    struct Slot {
        int filled = 0;           // of its count, placed so far
        int others = -1;          // first link of the cell, then through otherLinks
        int x = 0, y = 0, z = 0;  // the cell, once it holds a sphere
    };
    struct Link {
        int other = -1;
        int next = -1;
    };

    std::vector<Sphere> spheres;
    // Cell by cell, each cell's spheres together (last taken first): what the pair tests read, and
    // which sphere each place holds. The tests walk neighbouring cells' runs instead of chasing
    // spheres scattered through the list.
    std::vector<Hot> hot;
    std::vector<int> order;
    std::vector<int> sphereSlot;  // each sphere's cell slot
    std::vector<Pair> pairs;
    std::vector<int> swarm;  // spheres resolved by the gate's own solver this step
    std::vector<Other> others;
    std::vector<int> bigOthers;  // too large for the cells: tested against every sphere
    std::vector<Link> otherLinks;
    std::vector<Slot> table;
    std::vector<Key> keys;      // each slot's cell (kNoKey where none) and run
    std::vector<int> occupied;  // slots holding spheres
    std::vector<bool> paired;   // spheres in at least one pair
    float cellSize = 1.0f;
    LayerMask layers;    // of the spheres
    float maxReach = 0;  // the largest sphere reach
    float maxRadius = 0;
    float maxSpeed = 0;

    void Clear() {
        spheres.clear();
        pairs.clear();
        swarm.clear();
        others.clear();
        bigOthers.clear();
        otherLinks.clear();
    }
};

}  // namespace engine
