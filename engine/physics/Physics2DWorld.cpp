/*
 * Keeps a list of the colliders registered with it and tests a point against each in turn. The
 * list does not own them: each collider's _physics pointer mirrors its membership, and Add, Remove
 * and the destructor keep the two in step.
 */
#include "engine/physics/Physics2DWorld.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"

namespace engine {

namespace {
// Nearer the camera first, then newer first.
bool Above(const Collider2D* a, float za, const Collider2D* b, float zb) {
    // Smaller z wins: 1 lies above 2, whatever the sequence numbers.
    if (za != zb) return za < zb;
    return a->Sequence() > b->Sequence();
}
}  // namespace

Physics2DWorld::~Physics2DWorld() {
    // Colliders may outlive this world, so none may keep a pointer to it.
    for (Collider2D* c : _colliders) c->_physics = nullptr;
}

void Physics2DWorld::Add(Collider2D& c) {
    // Prevents a second entry, which would report the collider twice.
    if (c._physics == this) return;
    c._physics = this;
    _colliders.push_back(&c);
}

void Physics2DWorld::Remove(Collider2D& c) {
    if (c._physics != this) return;
    std::erase(_colliders, &c);
    c._physics = nullptr;
}

Collider2D* Physics2DWorld::OverlapPoint(const Vec2& point, LayerMask mask) const {
    Collider2D* best = nullptr;
    float bestZ = 0;
    for (Collider2D* c : _colliders) {
        if (!mask.Contains(c->GetObject().Layer()) || !c->OverlapPoint(point)) continue;
        const float z = c->WorldZ();
        if (!best || Above(c, z, best, bestZ)) {
            best = c;
            bestZ = z;
        }
    }
    return best;
}

std::vector<Collider2D*> Physics2DWorld::OverlapPointAll(const Vec2& point, LayerMask mask) const {
    // Stores each z so that sorting need not ask for it again.
    std::vector<std::pair<float, Collider2D*>> found;
    for (Collider2D* c : _colliders)
        if (mask.Contains(c->GetObject().Layer()) && c->OverlapPoint(point))
            found.emplace_back(c->WorldZ(), c);
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return Above(a.second, a.first, b.second, b.first); });
    std::vector<Collider2D*> out;
    out.reserve(found.size());
    for (const auto& f : found) out.push_back(f.second);
    return out;
}

}  // namespace engine
