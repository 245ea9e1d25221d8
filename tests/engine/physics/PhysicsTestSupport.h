/*
 * Builds a world in which physics tests place objects, advance time and read back what touched
 * what. A test derives from the fixture, assembles objects with the helpers, sets further
 * properties through the pointers they return, then calls `Step`, which runs whole world frames
 * and so also carries out work left for the end of a frame. Contact messages raised on the way
 * gather in a `Recorder` on the object concerned. Layer settings are reached through static calls
 * and not through the world, so they are reset before and after each test.
 */
#pragma once
// A small world for physics tests: objects with colliders and bodies, stepped one physics step at a
// time (a frame of 0.02 s runs exactly one step).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace engine::test {

inline constexpr float kDt = 0.02f;

// Counts the contact messages its object receives.
struct Recorder : Component {
    int enters = 0;
    int stays = 0;
    // These are plain pointers in order of arrival, so a collider that enters twice is listed
    // twice. They must not be followed once the collider is destroyed.
    std::vector<Collider*> enterOthers;
    std::vector<Collider*> stayOthers;
    std::vector<Collision> collisions;
    // Optional hook that lets a test act from inside the message. It runs after the counters are
    // updated, so it sees the current stay already included.
    std::function<void(Collider&)> onStay;

    void OnTriggerEnter(Collider& other) override {
        ++enters;
        enterOthers.push_back(&other);
    }
    void OnTriggerStay(Collider& other) override {
        ++stays;
        stayOthers.push_back(&other);
        if (onStay) onStay(other);
    }
    void OnCollisionEnter(const Collision& c) override { collisions.push_back(c); }
};

class PhysicsTest : public ::testing::Test {
  protected:
    PhysicsTest() {
        Log::SetStderr(false);
        Physics::ResetLayers();
    }
    ~PhysicsTest() override { Physics::ResetLayers(); }

    PhysicsWorld& Phys() { return world.GetSystem<PhysicsWorld>(); }
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) world.Frame(kDt);
    }

    // A null parent makes a root object. The position is applied after parenting.
    Object* Make(const char* name, const Vec3& position, Object* parent = nullptr) {
        Object* o = world.CreateObject(name, parent ? &parent->GetTransform() : nullptr);
        o->GetTransform().SetPosition(position);
        return o;
    }
    SphereCollider* AddSphere(Object* o, float radius, bool trigger = false) {
        auto* c = o->AddComponent<SphereCollider>();
        c->SetRadius(radius);
        c->SetTrigger(trigger);
        return c;
    }
    BoxCollider* AddBox(Object* o, const Vec3& size, bool trigger = false) {
        auto* c = o->AddComponent<BoxCollider>();
        c->SetSize(size);
        c->SetTrigger(trigger);
        return c;
    }
    RigidBody* AddBody(Object* o, bool kinematic = false, bool gravity = true) {
        auto* b = o->AddComponent<RigidBody>();
        b->SetKinematic(kinematic);
        b->SetUseGravity(gravity);
        return b;
    }
    // A dynamic sphere with a recorder.
    Object* Ball(const char* name, const Vec3& position, float radius = 0.5f, bool gravity = true) {
        Object* o = Make(name, position);
        AddSphere(o, radius);
        AddBody(o, false, gravity);
        o->AddComponent<Recorder>();
        return o;
    }

    World world;
};

}  // namespace engine::test
