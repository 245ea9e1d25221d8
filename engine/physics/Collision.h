#pragma once
// What OnCollisionEnter receives: the other side of the contact and where the two touch.
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/ContactPoint.h"

namespace engine {

class Collider;
class Object;
class RigidBody;

struct Collision {
    Collider* collider = nullptr;    // the other collider
    RigidBody* rigidbody = nullptr;  // the other collider's attached body (none for a static collider)
    Object* object = nullptr;        // the other collider's object
    // This side's velocity minus the other side's, at the moment of contact.
    Vec3 relativeVelocity{0.0f};
    std::vector<ContactPoint> contacts;  // at least one

    const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<std::size_t>(index)); }
    int ContactCount() const { return static_cast<int>(contacts.size()); }
};

}  // namespace engine
