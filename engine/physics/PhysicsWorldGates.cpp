// The contact gate: moving sphere bodies out of Bullet while nothing they may meet is near.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactTracker.h"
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
// The gate's own sphere contacts: solver passes, the share of an overlap pushed apart per step (and
// the fastest such push), and the closing speed below which a springy pair does not bounce.
constexpr int kSwarmIterations = 8;
constexpr float kSwarmPushBack = 0.2f;
constexpr float kSwarmMaxPushSpeed = 4.0f;
constexpr float kSwarmBounceSpeed = 0.2f;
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

// The cell's slot index; a new one when asked to insert, else -1 for a cell never used. The probes
// read only the packed keys: most neighbour lookups find no cell, and the keys stay in cache where the
// slots would not.
template <class G>
std::ptrdiff_t Find(G& g, uint64_t key, bool insert) {
    const std::size_t mask = g.keys.size() - 1;
    for (std::size_t i = HashOf(key) & mask;; i = (i + 1) & mask) {
        const uint64_t k = g.keys[i].cell;
        if (k == G::kNoKey) {
            if (!insert) return -1;
            g.keys[i].cell = key;
            return static_cast<std::ptrdiff_t>(i);
        }
        if (k == key) return static_cast<std::ptrdiff_t>(i);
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
    s.position = part->_pose.position;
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
    // Only spheres take slots (the others are linked into cells that hold spheres): a table twice
    // their number keeps the probes short. Between steps only the slots used are cleared, not the
    // whole table.
    std::size_t want = 16;
    while (want < 2 * g.spheres.size()) want *= 2;
    if (g.table.size() < want) {
        g.table.assign(want, Gates::Slot{});
        g.keys.assign(want, Gates::Key{});
    } else {
        for (int used : g.occupied) {
            g.table[static_cast<std::size_t>(used)] = Gates::Slot{};
            g.keys[static_cast<std::size_t>(used)] = Gates::Key{};
        }
    }
    g.sphereSlot.resize(g.spheres.size());
    g.occupied.clear();
    for (std::size_t i = 0; i < g.spheres.size(); ++i) {
        const Cell c = CellOf(g.spheres[i].centre, g.cellSize);
        const auto index = static_cast<std::size_t>(Find(g, KeyOf(c.x, c.y, c.z), true));
        Gates::Slot* slot = &g.table[index];
        Gates::Key& run = g.keys[index];
        if (run.count == 0) {
            slot->x = c.x;
            slot->y = c.y;
            slot->z = c.z;
            g.occupied.push_back(static_cast<int>(index));
        }
        g.sphereSlot[i] = static_cast<int>(index);
        ++run.count;
    }
    // Each cell its run of places, in the order the cells were first met.
    int place = 0;
    for (int used : g.occupied) {
        Gates::Key& run = g.keys[static_cast<std::size_t>(used)];
        run.start = place;
        place += run.count;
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
                    const std::ptrdiff_t index = Find(g, KeyOf(x, y, z), false);
                    if (index < 0) continue;
                    Gates::Slot* slot = &g.table[static_cast<std::size_t>(index)];
                    g.otherLinks.push_back({static_cast<int>(k), slot->others});
                    slot->others = static_cast<int>(g.otherLinks.size()) - 1;
                }
    }

    // The pair tests read only these, packed together cell by cell; within its cell's run the sphere
    // taken last comes first.
    g.hot.resize(g.spheres.size());
    g.order.resize(g.spheres.size());
    for (std::size_t i = 0; i < g.spheres.size(); ++i) {
        const auto index = static_cast<std::size_t>(g.sphereSlot[i]);
        const Gates::Key& run = g.keys[index];
        const auto at = static_cast<std::size_t>(run.start + run.count - 1 - g.table[index].filled++);
        const Gates::Sphere& s = g.spheres[i];
        g.hot[at] = {s.centre, s.radius, s.velocity, s.layer, s.meets};
        g.order[at] = static_cast<int>(i);
    }
    const float closest = g.maxSpeed * dt;  // the most two spheres close in on each other in a step
    // Two places in the cell-ordered arrays.
    auto test = [&](int i, int j) {
        const Gates::Hot& s = g.hot[static_cast<std::size_t>(i)];
        const Gates::Hot& o = g.hot[static_cast<std::size_t>(j)];
        // Spheres of layers that do not meet pass each other. Both are moving bodies with collisions
        // on, each its own: the layers and exclusions are all MayMeet would ask.
        if (!(s.meets & o.layer) || !(o.meets & s.layer)) return;
        // Two spheres close only as fast as they move apart from each other. Most candidates are
        // farther apart than even the fastest pair could close: they are let go without a root.
        const Vec3 d = o.centre - s.centre;
        const float d2 = glm::dot(d, d);
        const float base = s.radius + o.radius + kGateMargin;
        if (d2 > (base + closest) * (base + closest)) return;
        const float r = base + glm::length(o.velocity - s.velocity) * (0.5f * dt);
        if (d2 > r * r) return;
        const int a = g.order[static_cast<std::size_t>(i)], b = g.order[static_cast<std::size_t>(j)];
        Gates::Pair pair;
        pair.a = std::min(a, b);
        pair.b = std::max(a, b);
        g.pairs.push_back(pair);
    };
    // Each pair once: within a cell, and between a cell and the half of its neighbours that come after
    // it (the other half finds it in turn).
    static constexpr int kForward[13][3] = {{1, -1, -1}, {1, -1, 0}, {1, -1, 1}, {1, 0, -1}, {1, 0, 0},
                                            {1, 0, 1},   {1, 1, -1}, {1, 1, 0},  {1, 1, 1},  {0, 1, -1},
                                            {0, 1, 0},   {0, 1, 1},  {0, 0, 1}};
    for (int cellSlot : g.occupied) {
        const Gates::Slot& cell = g.table[static_cast<std::size_t>(cellSlot)];
        const Gates::Key& run = g.keys[static_cast<std::size_t>(cellSlot)];
        const int begin = run.start, end = run.start + run.count;
        for (int i = begin; i < end; ++i)
            for (int j = i + 1; j < end; ++j) test(i, j);
        for (const auto& step : kForward) {
            const std::ptrdiff_t index =
                Find(g, KeyOf(cell.x + step[0], cell.y + step[1], cell.z + step[2]), false);
            if (index < 0) continue;
            const Gates::Key* neighbour = &g.keys[static_cast<std::size_t>(index)];
            if (neighbour->count == 0) continue;
            const int neighbourEnd = neighbour->start + neighbour->count;
            for (int i = begin; i < end; ++i)
                for (int j = neighbour->start; j < neighbourEnd; ++j) test(i, j);
        }
        // What else may reach its spheres.
        for (int at = begin; at < end; ++at) {
            const int i = g.order[static_cast<std::size_t>(at)];
            Gates::Sphere& s = g.spheres[static_cast<std::size_t>(i)];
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

    // Spheres linked by pairs share one fate: a group any of whose spheres Bullet must handle goes to
    // Bullet whole, so that no pair is split between Bullet and the gate's own solver.
    auto root = [&](int i) {
        while (g.spheres[static_cast<std::size_t>(i)].group >= 0) {
            Gates::Sphere& s = g.spheres[static_cast<std::size_t>(i)];
            const int up = s.group;
            const int upper = g.spheres[static_cast<std::size_t>(up)].group;
            if (upper >= 0) s.group = upper;  // halve the path
            i = up;
        }
        return i;
    };
    for (const Gates::Pair& p : g.pairs) {
        const int ra = root(p.a), rb = root(p.b);
        if (ra == rb) continue;
        // The smaller index stays the root: the grouping does not depend on the pairs' order.
        const int keep = std::min(ra, rb), join = std::max(ra, rb);
        g.spheres[static_cast<std::size_t>(join)].group = keep;
        if (g.spheres[static_cast<std::size_t>(join)].near)
            g.spheres[static_cast<std::size_t>(keep)].near = true;
    }
    std::vector<bool>& paired = g.paired;
    paired.assign(g.spheres.size(), false);
    for (const Gates::Pair& p : g.pairs)
        paired[static_cast<std::size_t>(p.a)] = paired[static_cast<std::size_t>(p.b)] = true;

    for (std::size_t i = 0; i < g.spheres.size(); ++i) {
        // The bodies lie apart: the one a few places on is fetched now.
        if (i + 8 < g.spheres.size()) __builtin_prefetch(&g.spheres[i + 8].body->_gateIndex, 1);
        Gates::Sphere& s = g.spheres[i];
        RigidBody& b = *s.body;
        b._gateIndex = -1;
        const bool near = g.spheres[static_cast<std::size_t>(root(static_cast<int>(i)))].near;
        if (near) {
            b._gateIdle = 0;
            if (b._gated) SetGated(b, false);
        } else if (paired[i]) {
            // Its contacts are the gate's to solve: out of Bullet at once.
            b._gateIdle = kIdleSteps;
            if (!b._gated) SetGated(b, true);
            if (b._gated) g.swarm.push_back(static_cast<int>(i));
        } else if (!b._gated && ++b._gateIdle >= kIdleSteps) {
            SetGated(b, true);
        }
    }
    std::erase_if(g.pairs, [&](const Gates::Pair& p) {
        return !g.spheres[static_cast<std::size_t>(p.a)].body->_gated ||
               !g.spheres[static_cast<std::size_t>(p.b)].body->_gated;
    });
}

void PhysicsWorld::SolveSwarm(float dt) {
    Gates& g = *_gates;
    if (g.pairs.empty()) return;
    // First the velocities, as Bullet steps them before its contacts: forces and gravity.
    for (int i : g.swarm) {
        Gates::Sphere& s = g.spheres[static_cast<std::size_t>(i)];
        btRigidBody& bt = *s.body->_bt;
        bt.applyGravity();
        bt.integrateVelocities(dt);
        bt.clearForces();
        s.velocity = FromBt(bt.getLinearVelocity());
        s.body->_swarmed = true;
    }
    // Then the contacts, one normal constraint per pair, solved together by sequential impulses: the
    // spheres may close the gap between them within the step but not pass into each other, and an
    // overlap is pushed apart a little each step, as Bullet does.
    const float invDt = 1.0f / dt;
    for (Gates::Pair& p : g.pairs) {
        const Gates::Sphere& a = g.spheres[static_cast<std::size_t>(p.a)];
        const Gates::Sphere& b = g.spheres[static_cast<std::size_t>(p.b)];
        const Vec3 d = b.position - a.position;
        const float length = glm::length(d);
        p.normal = length > 1e-6f ? d / length : Vec3(0.0f, 1.0f, 0.0f);
        p.gap = length - a.radius - b.radius;
        const float invA = a.body->_bt->getInvMass(), invB = b.body->_bt->getInvMass();
        p.massShare = invA + invB > 0 ? 1.0f / (invA + invB) : 0.0f;
        if (p.gap > 0) {
            p.target = -p.gap * invDt;
        } else {
            p.target = std::min(-p.gap * kSwarmPushBack * invDt, kSwarmMaxPushSpeed);
            // A springy surface sends a sphere that strikes it back out.
            const float bounce = std::max(a.part->_bounciness, b.part->_bounciness);
            const float closing = -glm::dot(b.velocity - a.velocity, p.normal);
            if (bounce > 0 && closing > kSwarmBounceSpeed) p.target = std::max(p.target, bounce * closing);
        }
        p.impulse = 0;
    }
    for (int iteration = 0; iteration < kSwarmIterations; ++iteration) {
        for (Gates::Pair& p : g.pairs) {
            Gates::Sphere& a = g.spheres[static_cast<std::size_t>(p.a)];
            Gates::Sphere& b = g.spheres[static_cast<std::size_t>(p.b)];
            const float separating = glm::dot(b.velocity - a.velocity, p.normal);
            const float wanted = (p.target - separating) * p.massShare;
            const float total = std::max(0.0f, p.impulse + wanted);
            const float delta = total - p.impulse;
            if (delta == 0.0f) continue;
            p.impulse = total;
            a.velocity -= p.normal * (delta * a.body->_bt->getInvMass());
            b.velocity += p.normal * (delta * b.body->_bt->getInvMass());
        }
    }
    for (int i : g.swarm) {
        const Gates::Sphere& s = g.spheres[static_cast<std::size_t>(i)];
        s.body->_bt->setLinearVelocity(bullet::ToBt(s.velocity));
    }
}

void PhysicsWorld::ReportSwarmContacts() {
    Gates& g = *_gates;
    // Touching as Bullet's contacts are: overlapping, or held apart by the solver.
    for (const Gates::Pair& p : g.pairs) {
        if (p.gap > 0 && p.impulse <= 0) continue;
        const Gates::Sphere& a = g.spheres[static_cast<std::size_t>(p.a)];
        const Gates::Sphere& b = g.spheres[static_cast<std::size_t>(p.b)];
        _contacts->AddContact(a.part, b.part, a.position + p.normal * a.radius,
                              b.position - p.normal * b.radius, -p.normal, p.gap);
    }
    g.pairs.clear();
}

}  // namespace engine
