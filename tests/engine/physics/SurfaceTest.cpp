// Surfaces: how much a contact gives back (bounciness) and how much it grips (friction).
#include "PhysicsTestSupport.h"

#include <algorithm>
#include <limits>

namespace engine::test {
namespace {

class SurfaceTest : public PhysicsTest {
  protected:
    // A ball thrown straight down at a floor without gravity: the speed it leaves the floor with.
    float ReboundSpeed(float floorBounciness, float ballBounciness, bool setFloorLate) {
        Object* floor = Make("floor", Vec3(0.0f, -0.5f, 0.0f));
        BoxCollider* floorBox = AddBox(floor, Vec3(10.0f, 1.0f, 10.0f));
        if (!setFloorLate) floorBox->SetBounciness(floorBounciness);
        Object* ball = Ball("ball", Vec3(0.0f, 1.0f, 0.0f), 0.5f, /*gravity=*/false);
        ball->GetComponent<SphereCollider>()->SetBounciness(ballBounciness);
        auto* body = ball->GetComponent<RigidBody>();
        // Brings both colliders into the simulation first, so that a late change has to reach a
        // floor that is already there.
        Step(1);
        if (setFloorLate) floorBox->SetBounciness(floorBounciness);
        body->SetVelocity(Vec3(0.0f, -5.0f, 0.0f));
        float up = 0.0f;
        for (int i = 0; i < 40; ++i) {
            Step(1);
            up = std::max(up, body->Velocity().y);
        }
        EXPECT_GT(ball->GetTransform().Position().y, 0.4f) << "the ball never went through the floor";
        world.Destroy(ball);
        world.Destroy(floor);
        // Destroyed objects stay until the frame ends. Without this step the next case would add
        // its floor on top of the old one, and the ball would meet two surfaces.
        Step(1);
        return up;
    }
};

struct BounceCase {
    const char* name;
    float floor;
    float ball;
    bool late;  // the floor's bounciness is set once it is in the simulation
    float expected;
};

// The larger bounciness of the pair decides, neither the sum nor the average: 0.3 against 0.9 at
// speed 5 gives 0.9 * 5 = 4.5. The wide tolerance of 0.25 leaves room for the solver.
TEST_F(SurfaceTest, ContactsGiveBackTheSpringierSurfacesShare) {
    const BounceCase cases[] = {
        {"neither bounces: the ball stops dead", 0.0f, 0.0f, false, 0.0f},
        {"a springy floor", 0.8f, 0.0f, false, 4.0f},
        {"a springy ball", 0.0f, 0.8f, false, 4.0f},
        {"the springier of two", 0.3f, 0.9f, false, 4.5f},
        {"made springy while in the world", 0.6f, 0.0f, true, 3.0f},
        {"fully elastic", 1.0f, 0.0f, false, 5.0f},
    };
    for (const BounceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(ReboundSpeed(c.floor, c.ball, c.late), c.expected, 0.25f);
    }
}

TEST_F(SurfaceTest, ASlidingBodySlowsByTheProductOfTheTwoFrictions) {
    const float frictions[] = {0.5f, 0.0f, 1.0f};  // of the floor; the box keeps the default 0.5
    for (const float friction : frictions) {
        SCOPED_TRACE(friction);
        Object* floor = Make("floor", Vec3(0.0f, -0.5f, 0.0f));
        AddBox(floor, Vec3(100.0f, 1.0f, 100.0f))->SetFriction(friction);
        Object* box = Make("box", Vec3(0.0f, 0.5f, 0.0f));
        AddBox(box, Vec3(1.0f));
        auto* body = AddBody(box);
        // Keeps friction from tipping the box, so that it slides flat and all the grip goes into
        // slowing it.
        body->SetFreezeRotation(true);
        // Lets the box settle on the floor before it is pushed; its vertical speed is then carried
        // over unchanged.
        Step(5);
        body->SetVelocity(Vec3(4.0f, body->Velocity().y, 0.0f));
        Step(25);
        // Coulomb friction: the grip times the weight decelerates it.
        const float expected = 4.0f - friction * 0.5f * 9.81f * 25 * kDt;
        EXPECT_NEAR(body->Velocity().x, expected, 0.15f);
        world.Destroy(box);
        world.Destroy(floor);
        Step(1);
    }
}

TEST_F(SurfaceTest, OutOfRangeValuesAreRefusedAndTheOldOnesKept) {
    Object* o = Make("o", Vec3(0.0f));
    SphereCollider* sphere = AddSphere(o, 0.5f);
    sphere->SetBounciness(0.4f);
    sphere->SetFriction(0.2f);
    // Bounciness refuses values below 0, above 1 and NaN; friction refuses negative and infinite
    // ones. A refused value is dropped and not clamped: 1.5 leaves 0.4 in place, not 1.
    for (float bad : {-0.1f, 1.5f, std::numeric_limits<float>::quiet_NaN()}) sphere->SetBounciness(bad);
    for (float bad : {-1.0f, std::numeric_limits<float>::infinity()}) sphere->SetFriction(bad);
    EXPECT_EQ(sphere->Bounciness(), 0.4f);
    EXPECT_EQ(sphere->Friction(), 0.2f);
}

}  // namespace
}  // namespace engine::test
