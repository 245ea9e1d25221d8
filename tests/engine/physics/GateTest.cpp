// The contact gate: a moving sphere body with nothing near is kept out of Bullet, moves exactly as it
// would in it, and is back in time for every contact and trigger it may have; spheres that may meet
// only one another stay out and are kept apart by the gate itself, until any of a group may meet
// something else; a body at rest stays with Bullet and sleeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "PhysicsTestSupport.h"
#include "engine/core/Random.h"

namespace engine::test {
namespace {

using GateTest = PhysicsTest;

// The same sphere, but with a second (trigger) collider: never a candidate of the gate, so it always
// moves inside Bullet.
Object* UngatedTwin(World& world, const Vec3& at) {
    Object* o = world.CreateObject("twin");
    o->GetTransform().SetPosition(at);
    auto* c = o->AddComponent<SphereCollider>();
    c->SetRadius(0.5f);
    Object* sensor = world.CreateObject("sensor", &o->GetTransform());
    auto* s = sensor->AddComponent<SphereCollider>();
    s->SetRadius(0.1f);
    s->SetTrigger(true);
    o->AddComponent<RigidBody>();
    return o;
}

TEST_F(GateTest, AFallingSphereWithNothingNearLeavesBulletAndMovesAsItWouldInIt) {
    Object* gated = Ball("gated", Vec3(0, 100, 0));
    Object* twin = UngatedTwin(world, Vec3(50, 100, 0));
    auto* a = gated->GetComponent<RigidBody>();
    auto* b = twin->GetComponent<RigidBody>();
    a->SetVelocity(Vec3(3, 4, -2));
    b->SetVelocity(Vec3(3, 4, -2));
    a->AddForce(Vec3(0, 0, 30), ForceMode::Force);
    b->AddForce(Vec3(0, 0, 30), ForceMode::Force);
    Step(2);
    EXPECT_EQ(Phys().GatedBodyCount(), 0) << "it waits a few steps";
    Step(30);
    EXPECT_EQ(Phys().GatedBodyCount(), 1);
    const Vec3 da = gated->GetTransform().Position() - Vec3(0, 100, 0);
    const Vec3 db = twin->GetTransform().Position() - Vec3(50, 100, 0);
    EXPECT_NEAR(glm::length(da - db), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(a->Velocity() - b->Velocity()), 0.0f, 1e-4f);
}

TEST_F(GateTest, ItIsBackInBulletForTheContact) {
    // Fast onto a box: the gated sphere lands as its twin does and hears the collision.
    for (float x : {0.0f, 20.0f}) {
        Object* ground = Make("ground", Vec3(x, -0.5f, 0));
        AddBox(ground, Vec3(4, 1, 4));
    }
    Object* gated = Ball("gated", Vec3(0, 30, 0));
    Object* twin = UngatedTwin(world, Vec3(20, 30, 0));
    twin->AddComponent<Recorder>();
    gated->GetComponent<RigidBody>()->SetVelocity(Vec3(0, -20, 0));
    twin->GetComponent<RigidBody>()->SetVelocity(Vec3(0, -20, 0));
    Step(10);
    EXPECT_EQ(Phys().GatedBodyCount(), 1);
    Step(150);
    EXPECT_EQ(gated->GetComponent<Recorder>()->collisions.size(), 1u);
    EXPECT_EQ(twin->GetComponent<Recorder>()->collisions.size(), 1u);
    EXPECT_NEAR(gated->GetTransform().Position().y, 0.5f, 0.03f) << "resting on the box, not through it";
    EXPECT_NEAR(twin->GetTransform().Position().y, 0.5f, 0.03f);
}

TEST_F(GateTest, TwoGatedSpheresRushingAtEachOtherStillCollide) {
    Object* left = Ball("left", Vec3(-20, 0, 0), 0.5f, false);
    Object* right = Ball("right", Vec3(20, 0, 0), 0.5f, false);
    left->GetComponent<RigidBody>()->SetVelocity(Vec3(25, 0, 0));
    right->GetComponent<RigidBody>()->SetVelocity(Vec3(-25, 0, 0));
    Step(5);
    EXPECT_EQ(Phys().GatedBodyCount(), 2);
    Step(60);
    EXPECT_EQ(left->GetComponent<Recorder>()->collisions.size(), 1u);
    EXPECT_LE(left->GetComponent<RigidBody>()->Velocity().x, 0.01f) << "stopped by the other";
    EXPECT_LT(left->GetTransform().Position().x, right->GetTransform().Position().x) << "not through it";
}

TEST_F(GateTest, SpheresOfLayersThatDoNotMeetPassEachOtherOutsideBullet) {
    Physics::SetLayersCollide(9, 10, false);
    Object* left = Ball("left", Vec3(-20, 0, 0), 0.5f, false);
    Object* right = Ball("right", Vec3(20, 0, 0), 0.5f, false);
    left->SetLayer(9);
    right->SetLayer(10);
    left->GetComponent<RigidBody>()->SetVelocity(Vec3(25, 0, 0));
    right->GetComponent<RigidBody>()->SetVelocity(Vec3(-25, 0, 0));
    int least = 2;
    for (int i = 0; i < 60; ++i) {
        Step(1);
        if (i > 5) least = std::min(least, Phys().GatedBodyCount());
    }
    EXPECT_EQ(least, 2) << "never near anything they may meet";
    EXPECT_GT(left->GetTransform().Position().x, right->GetTransform().Position().x) << "passed through";
    EXPECT_TRUE(left->GetComponent<Recorder>()->collisions.empty());
}

// A tight cloud of spheres thrown about in open space, as a burst of bubbles falls from the planet.
TEST_F(GateTest, ASwarmInOpenSpaceStaysOutOfBulletAndNeverPassesIntoItself) {
    std::vector<Object*> swarm;
    RandomGenerator random(5);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            for (int z = 0; z < 4; ++z) {
                Object* o = Ball("bubble", Vec3(x * 1.05f, 50.0f + y * 1.05f, z * 1.05f), 0.5f);
                o->GetComponent<RigidBody>()->SetVelocity(
                    Vec3(random.Real(-4.0f, 4.0f), random.Real(-6.0f, 2.0f), random.Real(-4.0f, 4.0f)));
                swarm.push_back(o);
            }
    float deepest = 0.0f;
    int mostInBullet = 0;
    for (int step = 0; step < 60; ++step) {
        Step(1);
        if (step >= 4) mostInBullet = std::max(mostInBullet, Phys().SimulatedObjectCount());
        for (std::size_t i = 0; i < swarm.size(); ++i)
            for (std::size_t j = i + 1; j < swarm.size(); ++j) {
                const float d =
                    glm::length(swarm[i]->GetTransform().Position() - swarm[j]->GetTransform().Position());
                deepest = std::max(deepest, 1.0f - d);
            }
    }
    int collisions = 0;
    for (Object* o : swarm) collisions += static_cast<int>(o->GetComponent<Recorder>()->collisions.size());
    EXPECT_GT(collisions, 20) << "they did knock into one another";
    EXPECT_LT(deepest, 0.06f) << "and never sank into each other";
    EXPECT_EQ(mostInBullet, 0) << "all of it outside Bullet";
    EXPECT_EQ(Phys().GatedBodyCount(), 64);
}

TEST_F(GateTest, AGroupOfSpheresGoesToBulletWholeWhenOneOfThemNearsSomethingElse) {
    Object* wall = Make("wall", Vec3(12.0f, 0.0f, 0.0f));
    AddBox(wall, Vec3(1.0f, 10.0f, 10.0f));
    // A train of five touching spheres sliding toward the wall, the last one far from it.
    std::vector<Object*> train;
    for (int i = 0; i < 5; ++i) {
        Object* o = Ball("car", Vec3(static_cast<float>(i), 0.0f, 0.0f), 0.5f, /*gravity=*/false);
        o->GetComponent<RigidBody>()->SetVelocity(Vec3(6.0f, 0.0f, 0.0f));
        train.push_back(o);
    }
    Step(3);
    EXPECT_EQ(Phys().SimulatedObjectCount(), 1) << "only the wall: the train is kept apart by the gate";
    bool whole = false;
    for (int step = 0; step < 120 && !whole; ++step) {
        Step(1);
        // The front sphere comes within reach of the wall: the whole train goes in with it.
        if (Phys().SimulatedObjectCount() > 1) {
            EXPECT_EQ(Phys().SimulatedObjectCount(), 6) << "at step " << step;
            whole = true;
        }
    }
    EXPECT_TRUE(whole);
    Step(60);
    for (Object* o : train) EXPECT_LT(o->GetTransform().Position().x, 11.5f - 0.45f) << "stopped by the wall";
}

TEST_F(GateTest, AGatedSphereEntersATriggerOnTime) {
    Object* zone = Make("zone", Vec3(0, 0, 0));
    AddSphere(zone, 2.0f, true);
    auto* heard = zone->AddComponent<Recorder>();
    Object* ball = Ball("ball", Vec3(0, 20, 0), 0.5f, false);
    ball->GetComponent<RigidBody>()->SetVelocity(Vec3(0, -30, 0));
    Step(10);
    EXPECT_EQ(Phys().GatedBodyCount(), 1);
    // It crosses the trigger in a few steps (0.6 a step): each of them is heard.
    Step(50);
    ASSERT_LT(ball->GetTransform().Position().y, -5.0f);
    EXPECT_EQ(heard->enters, 1);
    EXPECT_GE(heard->stays, 3);
}

TEST_F(GateTest, ASphereAtRestStaysWithBulletAndSleeps) {
    Object* ground = Make("ground", Vec3(0, -0.5f, 0));
    AddBox(ground, Vec3(10, 1, 10));
    Object* ball = Ball("ball", Vec3(0, 0.5f, 0));
    Step(300);
    EXPECT_EQ(Phys().GatedBodyCount(), 0);
    EXPECT_TRUE(ball->GetComponent<RigidBody>()->IsSleeping());
    // Alone and still in the air (no gravity): also left to Bullet.
    Object* floating = Ball("floating", Vec3(30, 30, 0), 0.5f, false);
    Step(10);
    EXPECT_EQ(Phys().GatedBodyCount(), 0);
    (void)floating;
}

}  // namespace
}  // namespace engine::test
