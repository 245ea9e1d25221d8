#pragma once
// The contact gate's scratch for one step (see PhysicsWorld::UpdateGates): the moving sphere bodies
// that may be kept out of Bullet, the other colliders they may meet, and a spatial hash over both.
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
        float reach = 0;     // how far from the middle its surface may come during the step, with a margin
        uint32_t layer = 0;  // its layer's bit
        uint32_t meets = 0;  // the layers it may meet
        bool near = false;
    };
    struct Other {
        Collider* collider = nullptr;
        Bounds box;  // where it may be during the step
    };
    struct Slot {
        uint64_t key = 0;
        int spheres = -1;         // first sphere of the cell, then through sphereNext
        int others = -1;          // first link of the cell, then through otherLinks
        int count = 0;            // spheres in the cell
        int x = 0, y = 0, z = 0;  // the cell, once it holds a sphere
        bool used = false;
    };
    struct Link {
        int other = -1;
        int next = -1;
    };

    std::vector<Sphere> spheres;
    std::vector<int> sphereNext;
    std::vector<Other> others;
    std::vector<int> bigOthers;  // too large for the cells: tested against every sphere
    std::vector<Link> otherLinks;
    std::vector<Slot> table;
    std::vector<int> occupied;  // slots holding spheres
    float cellSize = 1.0f;
    LayerMask layers;    // of the spheres
    float maxReach = 0;  // the largest sphere reach
    float maxRadius = 0;
    float maxSpeed = 0;

    void Clear() {
        spheres.clear();
        sphereNext.clear();
        others.clear();
        bigOthers.clear();
        otherLinks.clear();
    }
};

}  // namespace engine
