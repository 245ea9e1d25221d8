// The contact gate: moving sphere bodies out of Bullet while nothing they may meet is near.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldGates.h"
#include "engine/physics/RigidBody.h"

namespace engine {

namespace {

// Added to every reach: Bullet starts contacts a little before surfaces touch.
constexpr float kGateMargin = 0.1f;
// A body goes out only after this many steps in a row with nothing near (no churn at the edges).
constexpr int kIdleSteps = 3;
// Slower bodies stay with Bullet, which lets them come to rest and sleep as it always does.
constexpr float kRestSpeed = 1.0f;
// Cells holding this many spheres keep them all with Bullet.
constexpr int kCrowdedCell = 12;
// An other collider covering more cells than this is tested against every sphere instead.
constexpr int kMaxOtherCells = 64;

struct Cell {
    int x, y, z;
};

Cell CellOf(const Vec3& p, float size) {
    return {static_cast<int>(std::floor(p.x / size)), static_cast<int>(std::floor(p.y / size)),
            static_cast<int>(std::floor(p.z / size))};
}

uint64_t KeyOf(int x, int y, int z) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(x) & 0x1FFFFF) << 42) |
           (static_cast<uint64_t>(static_cast<uint32_t>(y) & 0x1FFFFF) << 21) |
           static_cast<uint64_t>(static_cast<uint32_t>(z) & 0x1FFFFF);
}

std::size_t HashOf(uint64_t key) {
    key ^= key >> 29;
    key *= 0xBF58476D1CE4E5B9ULL;
    key ^= key >> 32;
    return static_cast<std::size_t>(key);
}

using bullet::FromBt;

// The cell's slot; a new one when asked to insert, else none for a cell never used.
template <class G>
auto* Find(G& g, uint64_t key, bool insert) {
    const std::size_t mask = g.table.size() - 1;
    for (std::size_t i = HashOf(key) & mask;; i = (i + 1) & mask) {
        auto& slot = g.table[i];
        if (!slot.used) {
            if (!insert) return static_cast<decltype(&slot)>(nullptr);
            slot.used = true;
            slot.key = key;
            return &slot;
        }
        if (slot.key == key) return &slot;
    }
}

bool SphereTouchesBox(const Vec3& centre, float radius, const Bounds& box) {
    const Vec3 lo = box.Min(), hi = box.Max();
    const Vec3 nearest = glm::clamp(centre, lo, hi);
    const Vec3 d = centre - nearest;
    return glm::dot(d, d) <= radius * radius;
}

}  // namespace

void PhysicsWorld::BeginGates() {
    Gates& g = *_gates;
    g.Clear();
    g.layers = LayerMask();
    g.maxReach = 0;
    g.maxRadius = 0;
    g.maxSpeed = 0;
}

void PhysicsWorld::GateCandidate(RigidBody& b, float dt) {
    b._gateIndex = -1;
    const bool candidate = b._assembled && !b._detached && !b._isKinematic && b._detectCollisions &&
                           b._parts.size() == 1 && b._attached.size() == 1 && !b._parts[0]->_isTrigger;
    if (!candidate) return;
    Collider* part = b._parts[0];
    const float radius = part->SphereRadiusAt(part->_pose);
    if (!(radius > 0)) return;
    const btRigidBody& bt = *b._bt;
    // A body Bullet has put to sleep stays asleep where it is.
    if (b._inBullet && !bt.isActive()) return;
    const Vec3 v = FromBt(bt.getLinearVelocity());
    // The velocity it takes into the step: what is pending, and one step of force and gravity.
    const Vec3 accel = (b._force / b._mass + b._acceleration) + (b._useGravity ? _gravity : Vec3(0.0f));
    const Vec3 next = v + b._impulse / b._mass + b._velocityChange + accel * dt;
    const float speed = std::max(glm::length(v), glm::length(next));
    if (speed < kRestSpeed) {
        b._gateIdle = 0;
        if (b._gated) SetGated(b, false);
        return;
    }
    Gates& g = *_gates;
    Gates::Sphere s;
    s.body = &b;
    s.part = part;
    // Bullet integrates the velocity first: over the step the sphere moves along next * dt. Tests
    // are made at the middle of that path, which it never leaves by more than half of it.
    s.centre = part->_pose.position + next * (0.5f * dt);
    s.velocity = next;
    s.radius = radius;
    s.layer = LayerMask::Of(part->_layer).bits;
    s.meets = (Physics::CollisionMaskOf(part->_layer) & ~b._excludeLayers).bits;
    s.reach = radius + glm::length(next) * (0.5f * dt) + kGateMargin;
    b._gateIndex = static_cast<int>(g.spheres.size());
    g.spheres.push_back(s);
    g.layers = g.layers | LayerMask::Of(part->_layer);
    g.maxReach = std::max(g.maxReach, s.reach);
    g.maxRadius = std::max(g.maxRadius, radius);
    g.maxSpeed = std::max(g.maxSpeed, glm::length(next));
}

void PhysicsWorld::DecideGates(float dt) {
    Gates& g = *_gates;
    if (g.spheres.empty()) return;
    const float maxReach = g.maxReach;
    // What the spheres may meet besides one another.
    LayerMask reachable;
    for (int layer = 0; layer < Physics::kLayerCount; ++layer)
        if (g.layers.Contains(layer)) reachable = reachable | Physics::CollisionMaskOf(layer);
    CollectGateOthers(reachable, dt);

    // One hash over both: spheres by the cell of their centre, others in every cell their box (grown
    // by the largest reach) covers. Cells twice the largest reach: two spheres that may touch lie in
    // neighbouring cells.
    // Two spheres may touch only while their middles are within r1 + r2 + |v1 - v2| dt / 2 (and the
    // margin), never more than this apart: cells this size hold every such pair in neighbours.
    g.cellSize = std::max(0.5f, 2.0f * g.maxRadius + g.maxSpeed * dt + kGateMargin);
    std::size_t want = 16;
    while (want < 2 * (g.spheres.size() + g.others.size() * 8)) want *= 2;
    if (g.table.size() < want) g.table.resize(want);
    std::fill(g.table.begin(), g.table.end(), Gates::Slot{});
    g.sphereNext.assign(g.spheres.size(), -1);
    g.occupied.clear();
    for (std::size_t i = 0; i < g.spheres.size(); ++i) {
        const Cell c = CellOf(g.spheres[i].centre, g.cellSize);
        Gates::Slot* slot = Find(g, KeyOf(c.x, c.y, c.z), true);
        if (slot->count == 0) {
            slot->x = c.x;
            slot->y = c.y;
            slot->z = c.z;
            g.occupied.push_back(static_cast<int>(slot - g.table.data()));
        }
        g.sphereNext[i] = slot->spheres;
        slot->spheres = static_cast<int>(i);
        ++slot->count;
    }
    // A crowded cell stays with Bullet as a whole: its spheres are bound to meet (and the pair tests
    // would cost what Bullet's own do).
    for (int cellSlot : g.occupied) {
        const Gates::Slot& cell = g.table[static_cast<std::size_t>(cellSlot)];
        if (cell.count < kCrowdedCell) continue;
        for (int i = cell.spheres; i >= 0; i = g.sphereNext[static_cast<std::size_t>(i)])
            g.spheres[static_cast<std::size_t>(i)].near = true;
    }
    for (std::size_t k = 0; k < g.others.size(); ++k) {
        const Cell lo = CellOf(g.others[k].box.Min() - Vec3(maxReach), g.cellSize);
        const Cell hi = CellOf(g.others[k].box.Max() + Vec3(maxReach), g.cellSize);
        const long long cells =
            static_cast<long long>(hi.x - lo.x + 1) * (hi.y - lo.y + 1) * (hi.z - lo.z + 1);
        if (cells > kMaxOtherCells) {
            g.bigOthers.push_back(static_cast<int>(k));
            continue;
        }
        for (int x = lo.x; x <= hi.x; ++x)
            for (int y = lo.y; y <= hi.y; ++y)
                for (int z = lo.z; z <= hi.z; ++z) {
                    // Cells with no sphere need no entry.
                    Gates::Slot* slot = Find(g, KeyOf(x, y, z), false);
                    if (!slot) continue;
                    g.otherLinks.push_back({static_cast<int>(k), slot->others});
                    slot->others = static_cast<int>(g.otherLinks.size()) - 1;
                }
    }

    // Which spheres something may reach, cell by cell: a cell's neighbours are looked up once for all
    // of its spheres.
    for (int cellSlot : g.occupied) {
        const Gates::Slot& cell = g.table[static_cast<std::size_t>(cellSlot)];
        const Gates::Slot* around[27];
        int n = 0;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz)
                    if (const Gates::Slot* slot =
                            Find(g, KeyOf(cell.x + dx, cell.y + dy, cell.z + dz), false))
                        around[n++] = slot;
        for (int i = cell.spheres; i >= 0; i = g.sphereNext[static_cast<std::size_t>(i)]) {
            Gates::Sphere& s = g.spheres[static_cast<std::size_t>(i)];
            for (int k = 0; k < n; ++k)
                for (int j = around[k]->spheres; j >= 0; j = g.sphereNext[static_cast<std::size_t>(j)]) {
                    if (j <= i) continue;  // each pair once
                    Gates::Sphere& o = g.spheres[static_cast<std::size_t>(j)];
                    if (s.near && o.near) continue;
                    // Spheres of layers that do not meet pass each other.
                    if (!(s.meets & o.layer) || !(o.meets & s.layer)) continue;
                    // Two spheres close only as fast as they move apart from each other.
                    const Vec3 d = o.centre - s.centre;
                    const float r = s.radius + o.radius + glm::length(o.velocity - s.velocity) * (0.5f * dt) +
                                    kGateMargin;
                    if (glm::dot(d, d) > r * r || !MayMeet(*s.part, *o.part)) continue;
                    s.near = o.near = true;
                }
            if (s.near) continue;
            for (int l = cell.others; l >= 0 && !s.near; l = g.otherLinks[static_cast<std::size_t>(l)].next) {
                const Gates::Other& o =
                    g.others[static_cast<std::size_t>(g.otherLinks[static_cast<std::size_t>(l)].other)];
                if (SphereTouchesBox(s.centre, s.reach, o.box) && MayMeet(*s.part, *o.collider))
                    s.near = true;
            }
            for (std::size_t k = 0; k < g.bigOthers.size() && !s.near; ++k) {
                const Gates::Other& o = g.others[static_cast<std::size_t>(g.bigOthers[k])];
                if (SphereTouchesBox(s.centre, s.reach, o.box) && MayMeet(*s.part, *o.collider))
                    s.near = true;
            }
        }
    }

    for (Gates::Sphere& s : g.spheres) {
        RigidBody& b = *s.body;
        b._gateIndex = -1;
        if (s.near) {
            b._gateIdle = 0;
            if (b._gated) SetGated(b, false);
        } else if (!b._gated && ++b._gateIdle >= kIdleSteps) {
            SetGated(b, true);
        }
    }
}

}  // namespace engine
