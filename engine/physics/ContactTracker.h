#pragma once
// Turns Bullet's contact manifolds into the engine's messages. Each step it collects the pairs of
// colliders that touch (overlapping, or held apart by the solver), compares them with the previous step's,
// and dispatches: OnTriggerEnter when a pair with a trigger starts touching, OnTriggerStay on every step it
// touches (the first one included), OnCollisionEnter when two solid colliders start touching. Both sides
// receive each message (components of the collider's object, and of its body's object when that is
// another). A message about a collider that an earlier handler of the same dispatch deactivated or
// destroyed is skipped.
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"

class btDispatcher;
class btCollisionObject;

namespace engine {

class Collider;
class PhysicsWorld;

class ContactTracker {
  public:
    explicit ContactTracker(PhysicsWorld& physics) : _physics(physics) {}

    // Each step: Collect takes Bullet's contacts, AddContact adds those found elsewhere, Settle orders
    // them and finds the new pairs, Dispatch sends the messages.
    void Collect(btDispatcher& dispatcher);
    // normalOnB points from b toward a; distance is negative while they overlap.
    void AddContact(Collider* a, Collider* b, const Vec3& pointOnA, const Vec3& pointOnB,
                    const Vec3& normalOnB, float distance);
    void Settle();
    void Dispatch();
    // Pairs touching at the last step.
    int PairCount() const { return static_cast<int>(_current.size()); }
    void Clear();

  private:
    struct RawContact {
        Vec3 pointOnLow{0.0f};  // on the collider with the lower sequence
        Vec3 pointOnHigh{0.0f};
        Vec3 normalToLow{0.0f};  // from the high collider toward the low one
        float distance = 0;
    };
    struct Pair {
        uint64_t low = 0, high = 0;  // collider sequences
        uint64_t lowRegistration = 0, highRegistration = 0;
        HandleId lowHandle, highHandle;
        bool trigger = false;
        bool isNew = false;
        int firstContact = 0;
        int contactCount = 0;
    };

    Collider* Live(HandleId handle, uint64_t registration) const;
    void Send(const Pair& pair, bool enter);
    void SendCollision(const Pair& pair);

    PhysicsWorld& _physics;
    std::vector<Pair> _current;
    std::vector<Pair> _previous;
    std::vector<RawContact> _contacts;
    std::vector<HandleId> _receivers;
};

}  // namespace engine
