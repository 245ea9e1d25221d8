/*
 * Turns the contacts of one step into trigger and collision messages. Collect moves the last
 * step's pairs aside and gathers the new ones through AddContact, Settle sorts and merges them and
 * marks those that are new, and Dispatch sends the messages. The calls must come in that order,
 * because Settle compares two sorted lists. A pair owns a run of entries in _contacts, and it
 * names its colliders by handle and registration, so they can be looked up again before each
 * handler runs.
 */
#include "engine/physics/ContactTracker.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {

using bullet::FromBt;

namespace {
// Orders pairs by low sequence, then by high. The sort and the walk over the previous pairs must
// both use this order.
bool PairOrder(uint64_t lowA, uint64_t highA, uint64_t lowB, uint64_t highB) {
    return lowA != lowB ? lowA < lowB : highA < highB;
}
}  // namespace

void ContactTracker::Clear() {
    // With the previous pairs gone as well, a pair that is still touching at the next step counts
    // as new.
    _current.clear();
    _previous.clear();
    _contacts.clear();
}

void ContactTracker::AddContact(Collider* a, Collider* b, const Vec3& pointOnA, const Vec3& pointOnB,
                                const Vec3& normalOnB, float distance) {
    // Ordering by sequence gives a pair the same key whichever way round it is reported. With a =
    // 7 and b = 3, low is b, so the points swap and the normal is negated.
    const bool aLow = a->_sequence < b->_sequence;
    Collider* low = aLow ? a : b;
    Collider* high = aLow ? b : a;
    // Contacts of one pair arrive together from one manifold, so the pair is usually the last one.
    Pair* pair = nullptr;
    if (!_current.empty() && _current.back().low == low->_sequence && _current.back().high == high->_sequence)
        pair = &_current.back();
    if (!pair) {
        Pair p;
        p.low = low->_sequence;
        p.high = high->_sequence;
        p.lowRegistration = low->_registration;
        p.highRegistration = high->_registration;
        p.lowHandle = low->Handle();
        p.highHandle = high->Handle();
        p.trigger = low->_isTrigger || high->_isTrigger;
        // The run starts at the end of _contacts. It stays unbroken because later contacts are
        // added only to the last pair.
        p.firstContact = static_cast<int>(_contacts.size());
        _current.push_back(p);
        pair = &_current.back();
    }
    RawContact c;
    c.pointOnLow = aLow ? pointOnA : pointOnB;
    c.pointOnHigh = aLow ? pointOnB : pointOnA;
    // Bullet's normal on B points from B toward A.
    c.normalToLow = aLow ? normalOnB : -normalOnB;
    c.distance = distance;
    _contacts.push_back(c);
    ++pair->contactCount;
}

void ContactTracker::Collect(btDispatcher& dispatcher) {
    // The old _current was sorted and merged by Settle, as the comparison there requires. Contacts
    // from AddContact must come after this call, since the lists are emptied here.
    std::swap(_previous, _current);
    _current.clear();
    _contacts.clear();
    // Collected per manifold; a pair whose contacts are split (compound children interleaved) is
    // merged after sorting.
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        // Remembers the last two colliders so that the filter check runs once for a row of
        // contacts between them.
        Collider* lastA = nullptr;
        Collider* lastB = nullptr;
        bool lastMeet = false;
        for (int i = 0; i < manifold->getNumContacts(); ++i) {
            const btManifoldPoint& point = manifold->getContactPoint(i);
            // Touching: overlapping, or held apart by the solver this step (Bullet stops solid bodies
            // just short of each other).
            if (point.getDistance() > 0 && point.getAppliedImpulse() <= 0) continue;
            // The contact's index goes along because one Bullet object can hold the shapes of
            // several colliders.
            Collider* a = PhysicsWorld::ColliderOf(o0, point.m_index0);
            Collider* b = PhysicsWorld::ColliderOf(o1, point.m_index1);
            if (!a || !b || a == b) continue;
            if (a != lastA || b != lastB) {
                lastA = a;
                lastB = b;
                // A manifold may outlive a change of filtering by a step: check the pair itself.
                lastMeet = PhysicsWorld::MayMeet(*a, *b);
            }
            if (!lastMeet) continue;
            AddContact(a, b, FromBt(point.getPositionWorldOnA()), FromBt(point.getPositionWorldOnB()),
                       FromBt(point.m_normalWorldOnB), point.getDistance());
        }
    }
}

void ContactTracker::Settle() {
    // Sort the pairs (and regroup their contacts) so that dispatch order is stable.
    std::vector<int> order(_current.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    // Being stable, the sort keeps split entries of one pair in the order they arrived, and so
    // their contacts too.
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        const Pair& a = _current[static_cast<std::size_t>(x)];
        const Pair& b = _current[static_cast<std::size_t>(y)];
        return PairOrder(a.low, a.high, b.low, b.high);
    });
    std::vector<Pair> sorted;
    std::vector<RawContact> contacts;
    sorted.reserve(_current.size());
    contacts.reserve(_contacts.size());
    // Entries (1,2) with 2 contacts, (1,3) with 1 and (1,2) with 1 become (1,2) with first 0 and
    // count 3, then (1,3) with first 3 and count 1.
    for (int index : order) {
        const Pair& p = _current[static_cast<std::size_t>(index)];
        if (!sorted.empty() && sorted.back().low == p.low && sorted.back().high == p.high) {
            sorted.back().contactCount += p.contactCount;
        } else {
            Pair copy = p;
            copy.firstContact = static_cast<int>(contacts.size());
            sorted.push_back(copy);
        }
        contacts.insert(contacts.end(), _contacts.begin() + p.firstContact,
                        _contacts.begin() + p.firstContact + p.contactCount);
    }
    _current = std::move(sorted);
    _contacts = std::move(contacts);

    // A pair is new unless the same two registrations touched at the last step in the same way.
    std::size_t j = 0;
    // Both lists are sorted, so j only moves forward. With previous (1,2), (2,5) and current
    // (1,3), (2,5), the first passes (1,2), stops at (2,5) and is new; the second matches.
    for (Pair& p : _current) {
        while (j < _previous.size() && PairOrder(_previous[j].low, _previous[j].high, p.low, p.high)) ++j;
        // A collider that left the world and came back has another registration, so its pair
        // starts afresh. So does a pair whose trigger state changed.
        const bool same = j < _previous.size() && _previous[j].low == p.low && _previous[j].high == p.high &&
                          _previous[j].lowRegistration == p.lowRegistration &&
                          _previous[j].highRegistration == p.highRegistration &&
                          _previous[j].trigger == p.trigger;
        p.isNew = !same;
    }
}

// Finds the collider again, or returns null if it is gone, has left this world or re-entered it
// since the contact, is queued for destruction, or sits on an inactive object.
Collider* ContactTracker::Live(HandleId handle, uint64_t registration) const {
    auto* c = static_cast<Collider*>(Referable::Resolve(handle));
    if (!c || c->_physics != &_physics || c->_registration != registration) return nullptr;
    const Object& o = c->GetObject();
    if (o.IsDestroyQueued() || !o.ActiveInHierarchy()) return nullptr;
    return c;
}

namespace {
// The components that hear about a collider's contacts: those of its object, then those of its body's
// object when the body sits higher up.
void GatherReceivers(const Collider& c, std::vector<HandleId>& out) {
    // Handles are gathered rather than pointers, because a handler may destroy a component that is
    // still waiting for its turn.
    out.clear();
    for (const auto& comp : c.GetObject().Components()) out.push_back(comp->Handle());
    const RigidBody* body = c.AttachedRigidBody();
    if (body && &body->GetObject() != &c.GetObject())
        for (const auto& comp : body->GetObject().Components()) out.push_back(comp->Handle());
}
}  // namespace

void ContactTracker::Send(const Pair& pair, bool enter) {
    // Side 0 tells the low collider's receivers about the high one, side 1 the reverse.
    for (int side = 0; side < 2; ++side) {
        Collider* self = Live(side == 0 ? pair.lowHandle : pair.highHandle,
                              side == 0 ? pair.lowRegistration : pair.highRegistration);
        Collider* other = Live(side == 0 ? pair.highHandle : pair.lowHandle,
                               side == 0 ? pair.highRegistration : pair.lowRegistration);
        // Returns rather than going on to the other side, since a message needs both colliders
        // alive.
        if (!self || !other) return;
        GatherReceivers(*self, _receivers);
        // The loop walks its own copy, so refilling the shared _receivers buffer during a handler
        // cannot disturb it.
        const std::vector<HandleId> receivers = _receivers;
        for (HandleId h : receivers) {
            // An earlier handler may have deactivated or destroyed either side.
            self = Live(side == 0 ? pair.lowHandle : pair.highHandle,
                        side == 0 ? pair.lowRegistration : pair.highRegistration);
            other = Live(side == 0 ? pair.highHandle : pair.lowHandle,
                         side == 0 ? pair.highRegistration : pair.lowRegistration);
            if (!self || !other) return;
            auto* comp = static_cast<Component*>(Referable::Resolve(h));
            // Only this receiver is passed over; the rest still get the message.
            if (!comp || !comp->IsActiveAndEnabled()) continue;
            if (enter)
                comp->OnTriggerEnter(*other);
            else
                comp->OnTriggerStay(*other);
        }
    }
}

void ContactTracker::SendCollision(const Pair& pair) {
    for (int side = 0; side < 2; ++side) {
        const bool lowSide = side == 0;
        // Looks the collider up on every call, so the answer stays current between handlers.
        auto self = [&] {
            return Live(lowSide ? pair.lowHandle : pair.highHandle,
                        lowSide ? pair.lowRegistration : pair.highRegistration);
        };
        auto other = [&] {
            return Live(lowSide ? pair.highHandle : pair.lowHandle,
                        lowSide ? pair.highRegistration : pair.lowRegistration);
        };
        Collider* me = self();
        Collider* them = other();
        if (!me || !them) return;
        Collision collision;
        collision.collider = them;
        collision.rigidbody = them->AttachedRigidBody();
        collision.object = &them->GetObject();
        // The velocities the two had going into the step, before the contact changed them.
        const Vec3 myVelocity = me->AttachedRigidBody() ? me->AttachedRigidBody()->_stepVelocity : Vec3(0.0f);
        const Vec3 theirVelocity = collision.rigidbody ? collision.rigidbody->_stepVelocity : Vec3(0.0f);
        // For a body falling at 5 onto a static collider, its own side gets (0, -5, 0) and the
        // other side (0, 5, 0).
        collision.relativeVelocity = myVelocity - theirVelocity;
        for (int i = 0; i < pair.contactCount; ++i) {
            const RawContact& raw = _contacts[static_cast<std::size_t>(pair.firstContact + i)];
            ContactPoint cp;
            cp.point = (raw.pointOnLow + raw.pointOnHigh) * 0.5f;
            // The stored normal points to the low collider. Negating it for the high side keeps it
            // pointing at the receiver.
            cp.normal = lowSide ? raw.normalToLow : -raw.normalToLow;
            cp.separation = raw.distance;
            cp.thisCollider = me;
            cp.otherCollider = them;
            collision.contacts.push_back(cp);
        }
        GatherReceivers(*me, _receivers);
        const std::vector<HandleId> receivers = _receivers;
        for (HandleId h : receivers) {
            // The collision holds plain pointers to both colliders, so both must be confirmed
            // alive before each handler sees it.
            if (!self() || !other()) return;
            auto* comp = static_cast<Component*>(Referable::Resolve(h));
            if (!comp || !comp->IsActiveAndEnabled()) continue;
            comp->OnCollisionEnter(collision);
        }
    }
}

void ContactTracker::Dispatch() {
    // Handlers may change the world, so walk a copy.
    const std::vector<Pair> pairs = _current;
    // Pairs go out in the order Settle gave them. A solid pair that was already touching sends
    // nothing.
    for (const Pair& p : pairs) {
        if (p.trigger) {
            if (p.isNew) Send(p, true);
            Send(p, false);
        } else if (p.isNew) {
            SendCollision(p);
        }
    }
}

}  // namespace engine
