// Rigid bodies: force modes, drag, gravity, explosions, sleeping, teleports.
#include "PhysicsTestSupport.h"

namespace engine::test {
namespace {

// Checks how settings and calls on a rigid body turn into motion: set the body up, step the world
// a fixed number of times, then compare velocity or position with a value worked out by hand. The
// inherited fixture supplies the world, the Ball, Make and Step helpers and the step length kDt,
// which is 0.02 s by the drag and spin expectations. Forces wait for the next step, while
// teleports and refused settings show at once. Tests that loop over a table destroy their object
// and step once more, so that the next case does not meet the previous ball.
class BodyTest : public PhysicsTest {};

struct ForceCase {
    const char* name;
    ForceMode mode;
    float mass;
    bool detectCollisions;  // off: the body is moved without Bullet's world
    // Force and Impulse are divided by the mass, Acceleration and VelocityChange are not; Force
    // and Acceleration are also multiplied by the step. With mass 2 this gives 0.1 for Force, 0.2
    // for Acceleration, 5 for Impulse and 10 for VelocityChange.
    float expectedDv;       // for a push of 10 along +z
};

TEST_F(BodyTest, ForceModesChangeVelocityOnceAtTheNextStep) {
    const ForceCase cases[] = {
        {"force", ForceMode::Force, 2, true, 10.0f / 2 * kDt},
        {"force, no contacts", ForceMode::Force, 2, false, 10.0f / 2 * kDt},
        {"acceleration", ForceMode::Acceleration, 2, true, 10.0f * kDt},
        {"impulse", ForceMode::Impulse, 2, true, 10.0f / 2},
        {"impulse, no contacts", ForceMode::Impulse, 2, false, 10.0f / 2},
        {"velocity change", ForceMode::VelocityChange, 2, true, 10.0f},
        {"velocity change, no contacts", ForceMode::VelocityChange, 4, false, 10.0f},
    };
    for (const ForceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Object* o = Ball("ball", Vec3(0.0f), 0.5f, /*gravity=*/false);
        auto* body = o->GetComponent<RigidBody>();
        body->SetMass(c.mass);
        body->SetDetectCollisions(c.detectCollisions);
        // A step without a push comes first, so the push meets a body that has already been
        // simulated under these settings.
        Step(1);
        body->AddForce(Vec3(0, 0, 10), c.mode);
        EXPECT_EQ(body->Velocity().z, 0.0f) << "nothing happens before the step";
        Step(1);
        EXPECT_NEAR(body->Velocity().z, c.expectedDv, 1e-5f);
        // The new velocity already counts in the step that applies the push: an impulse gives 5 *
        // 0.02 = 0.1 of travel. Moving before updating the velocity would leave z at 0.
        EXPECT_NEAR(o->GetTransform().Position().z, c.expectedDv * kDt, 1e-5f) << "moved within the step";
        // A force that was not cleared after its step would show here: the first case would reach
        // 0.4 instead of staying at 0.1.
        Step(3);
        EXPECT_NEAR(body->Velocity().z, c.expectedDv, 1e-5f) << "applied once only";
        world.Destroy(o);
        Step(1);
    }
}

TEST_F(BodyTest, KinematicBodiesIgnoreForcesEvenAfterTurningDynamic) {
    Object* o = Ball("ball", Vec3(0.0f), 0.5f, false);
    auto* body = o->GetComponent<RigidBody>();
    body->SetKinematic(true);
    body->AddForce(Vec3(100, 0, 0), ForceMode::Impulse);
    // The impulse was given while kinematic and must be dropped, not queued. With the default mass
    // of 1 a queued one would send the ball off at 100 along x in the next step.
    body->SetKinematic(false);
    Step(2);
    EXPECT_EQ(body->Velocity(), Vec3(0.0f));
    EXPECT_EQ(o->GetTransform().Position(), Vec3(0.0f));
}

TEST_F(BodyTest, GravityIsReadWriteAndPerBodyOptional) {
    EXPECT_EQ(Phys().Gravity(), Vec3(0, -9.81f, 0));
    Object* falling = Ball("falling", Vec3(0.0f));
    Object* floating = Ball("floating", Vec3(5, 0, 0), 0.5f, /*gravity=*/false);
    Step(10);
    // Ten steps of gravity add up to -9.81 * 10 * 0.02 = -1.962.
    EXPECT_NEAR(falling->GetComponent<RigidBody>()->Velocity().y, -9.81f * 10 * kDt, 1e-4f);
    EXPECT_EQ(floating->GetComponent<RigidBody>()->Velocity(), Vec3(0.0f));
    Physics::SetGravity(Vec3(1, 0, 0));
    EXPECT_EQ(Physics::Gravity(), Vec3(1, 0, 0));
    // The new gravity replaces the old one but leaves the speed gained so far: y stays at -1.962
    // while x gains 1 * 10 * 0.02 = 0.2.
    Step(10);
    EXPECT_NEAR(falling->GetComponent<RigidBody>()->Velocity().x, 10 * kDt, 1e-5f);
    EXPECT_NEAR(falling->GetComponent<RigidBody>()->Velocity().y, -9.81f * 10 * kDt, 1e-4f);
}

TEST_F(BodyTest, BodiesWithoutContactsFallExactlyLikeBodiesWithThem) {
    Object* a = Ball("in world", Vec3(0, 0, 0));
    Object* b = Ball("without contacts", Vec3(10, 0, 0));
    b->GetComponent<RigidBody>()->SetDetectCollisions(false);
    // Spin is added so that the turning of the two bodies is compared as well as the fall. One is
    // moved by Bullet and the other outside its world, so both paths have to integrate alike.
    for (Object* o : {a, b}) o->GetComponent<RigidBody>()->SetAngularVelocity(Vec3(0, 2, 0));
    Step(40);
    const Vec3 pa = a->GetTransform().Position(), pb = b->GetTransform().Position();
    EXPECT_FLOAT_EQ(pa.y, pb.y);
    EXPECT_FLOAT_EQ(pa.x + 10, pb.x);
    EXPECT_LT(math::Angle(a->GetTransform().Rotation(), b->GetTransform().Rotation()), 1e-2f);
}

struct DragCase {
    float drag;
    // The factor is 1 - drag * kDt, held at zero from below: drag 10 gives 0.8, drag 50 gives
    // exactly 0, and drag 80 would give -0.6 and reverse the motion without the limit.
    float factor;  // of the speed after one step
};

TEST_F(BodyTest, DragScalesVelocityAfterEachStep) {
    const DragCase cases[] = {{0, 1.0f}, {1, 1 - 1 * kDt}, {10, 1 - 10 * kDt}, {50, 0}, {80, 0}};
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.drag);
        Object* o = Ball("ball", Vec3(0.0f), 0.5f, false);
        auto* body = o->GetComponent<RigidBody>();
        body->SetDrag(c.drag);
        body->SetVelocity(Vec3(3, 0, 0));
        Step(1);
        EXPECT_NEAR(body->Velocity().x, 3 * c.factor, 1e-5f);
        // The first step travels 3 * 0.02 = 0.06 whatever the drag, because the velocity is scaled
        // after the position has moved. For drag 10 the speed is then 2.4 after one step and 1.92
        // after two.
        EXPECT_NEAR(o->GetTransform().Position().x, 3 * kDt, 1e-5f) << "drag acts after the move";
        Step(1);
        EXPECT_NEAR(body->Velocity().x, 3 * c.factor * c.factor, 1e-5f);
        world.Destroy(o);
        Step(1);
    }
}

TEST_F(BodyTest, AngularDragAndSpinTurnTheTransform) {
    Object* o = Ball("spinner", Vec3(0.0f), 0.5f, false);
    auto* body = o->GetComponent<RigidBody>();
    EXPECT_FLOAT_EQ(body->AngularDrag(), 0.05f);
    // The default of 0.05 would slow the spin and spoil the half turn expected below.
    body->SetAngularDrag(0);
    body->SetAngularVelocity(Vec3(0, kPi, 0));
    // Fifty steps make one second, so a spin of pi radians per second turns the ball by 180
    // degrees.
    Step(50);
    EXPECT_NEAR(math::Angle(o->GetTransform().Rotation(), math::AngleAxis(180, Vec3(0, 1, 0))), 0.0f, 0.5f);
    body->SetAngularDrag(10);
    Step(1);
    // Angular drag follows the same rule as linear drag: one step at 10 leaves 0.8 of the spin.
    EXPECT_NEAR(body->AngularVelocity().y, kPi * (1 - 10 * kDt), 1e-4f);
}

TEST_F(BodyTest, FrozenRotationIgnoresSpin) {
    Object* o = Ball("frozen", Vec3(0.0f), 0.5f, false);
    auto* body = o->GetComponent<RigidBody>();
    body->SetAngularVelocity(Vec3(0, 5, 0));
    body->SetFreezeRotation(true);
    Step(10);
    EXPECT_EQ(body->AngularVelocity(), Vec3(0.0f));
    // Freezing has to hold in both orders: spin given before it is gone by the check above, and
    // spin given afterwards must not turn the transform either.
    body->SetAngularVelocity(Vec3(3, 0, 0));
    Step(10);
    EXPECT_LT(math::Angle(o->GetTransform().Rotation(), math::Identity()), 1e-3f);
}

struct ExplosionCase {
    const char* name;
    Vec3 body;
    float radius;
    float upwards;
    // The push is 10 * (1 - distance / radius), with the distance taken to the nearest point of
    // the collider and zero from the radius outwards. A radius of 0 turns the fall-off off. An
    // upwards value lowers the centre for the direction only: 3 below the origin, the direction to
    // (3, 0, 0) is (s, s, 0), while the strength stays at 5 because the distance is still 2.5.
    Vec3 expectedDv;
};

TEST_F(BodyTest, ExplosionFallsOffLinearlyToTheNearestColliderPoint) {
    const float s = std::sqrt(0.5f);
    const ExplosionCase cases[] = {
        // Ball of radius 0.5 at x = 3: its surface is 2.5 from the centre; half of radius 5.
        {"half way", Vec3(3, 0, 0), 5, 0, Vec3(5, 0, 0)},
        {"at the edge", Vec3(5.5f, 0, 0), 5, 0, Vec3(0.0f)},
        {"outside", Vec3(8, 0, 0), 5, 0, Vec3(0.0f)},
        {"no fall-off", Vec3(8, 0, 0), 0, 0, Vec3(10, 0, 0)},
        {"lifted", Vec3(3, 0, 0), 5, 3, Vec3(5 * s, 5 * s, 0)},
    };
    for (const ExplosionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Object* o = Ball("ball", c.body, 0.5f, false);
        auto* body = o->GetComponent<RigidBody>();
        // The ball keeps its default mass of 1, so an impulse of 10 reads directly as a velocity
        // change of 10.
        body->AddExplosionForce(10, Vec3(0.0f), c.radius, c.upwards, ForceMode::Impulse);
        Step(1);
        const Vec3 v = body->Velocity();
        EXPECT_NEAR(v.x, c.expectedDv.x, 1e-4f);
        EXPECT_NEAR(v.y, c.expectedDv.y, 1e-4f);
        EXPECT_NEAR(v.z, c.expectedDv.z, 1e-4f);
        world.Destroy(o);
        Step(1);
    }
}

TEST_F(BodyTest, SleepingBodyStaysUntilWoken) {
    Object* o = Ball("sleeper", Vec3(0, 5, 0));
    auto* body = o->GetComponent<RigidBody>();
    // One step under gravity sets the ball moving, so Sleep has to hold a body that is already
    // falling.
    Step(1);
    body->Sleep();
    EXPECT_TRUE(body->IsSleeping());
    const Vec3 held = o->GetTransform().Position();
    Step(10);
    EXPECT_EQ(o->GetTransform().Position(), held);
    body->WakeUp();
    EXPECT_FALSE(body->IsSleeping());
    Step(10);
    EXPECT_LT(o->GetTransform().Position().y, held.y);
}

TEST_F(BodyTest, SetPositionTeleportsBodyTransformAndQueries) {
    Object* o = Ball("ball", Vec3(0.0f), 0.5f, false);
    auto* body = o->GetComponent<RigidBody>();
    body->SetVelocity(Vec3(1, 0, 0));
    body->SetPosition(Vec3(20, 0, 0));
    EXPECT_EQ(o->GetTransform().Position(), Vec3(20, 0, 0));
    // No step lies between the teleport and these queries, so the query side has to follow
    // SetPosition at once and must not find the ball at its old place.
    EXPECT_EQ(Phys().SphereOverlap(Vec3(20, 0, 0), 0.1f).size(), 1u);
    EXPECT_TRUE(Phys().SphereOverlap(Vec3(0.0f), 0.1f).empty());
    Step(1);
    EXPECT_NEAR(o->GetTransform().Position().x, 20 + kDt, 1e-5f) << "the velocity is kept";
}

TEST_F(BodyTest, ScalingADynamicBodyResizesItsCollider) {
    // The box is 1 high and centred at -0.5, which puts its top at y = 0; a resting ball's centre
    // height then equals its radius.
    Object* ground = Make("ground", Vec3(0, -0.5f, 0));
    AddBox(ground, Vec3(10, 1, 10));
    Object* ball = Ball("ball", Vec3(0, 1, 0), 0.5f);
    Step(100);
    EXPECT_NEAR(ball->GetTransform().Position().y, 0.5f, 0.03f);
    // The radius grows from 0.5 to 1 while the centre is still near 0.5, so the ball suddenly
    // sinks about 0.5 into the ground and has to be pushed out until its centre is at 1.
    ball->GetTransform().SetLocalScale(Vec3(2.0f));
    Step(100);
    EXPECT_NEAR(ball->GetTransform().Position().y, 1.0f, 0.03f) << "rests on its doubled radius";
}

TEST_F(BodyTest, InvalidSettingsAreRefusedWithADiagnostic) {
    LogCapture log;
    Object* o = Ball("ball", Vec3(0.0f));
    auto* body = o->GetComponent<RigidBody>();
    body->SetMass(0);
    body->SetMass(-1);
    body->SetDrag(-2);
    body->AddForce(Vec3(std::nanf(""), 0, 0));
    EXPECT_FLOAT_EQ(body->Mass(), 1.0f);
    EXPECT_FLOAT_EQ(body->Drag(), 0.0f);
    // Each of the four bad calls logs one line naming the object and leaves the old value, here
    // the defaults of mass 1 and drag 0.
    EXPECT_EQ(log.Count("RigidBody on 'ball'"), 4);
    // A NaN force that got through would spread into the velocity and the position in this step.
    Step(1);
    EXPECT_TRUE(std::isfinite(o->GetTransform().Position().x));
}

TEST_F(BodyTest, KinematicBodyCarriedByItsTransformIsLetGoFromRest) {
    // A ball riding its launcher: moved through the transform while kinematic, then shot.
    Object* o = Ball("ball", Vec3(0.0f), 0.5f, false);
    auto* body = o->GetComponent<RigidBody>();
    body->SetKinematic(true);
    for (int i = 1; i <= 5; ++i) {
        // One unit a step equals 50 units per second, the x speed that would show up below if the
        // carried motion were turned into velocity.
        o->GetTransform().SetPosition(Vec3(static_cast<float>(i), 0, 0));
        Step(1);
    }
    body->SetKinematic(false);
    // The push has to follow SetKinematic(false), since a kinematic body drops forces.
    body->AddForce(Vec3(0, 0, 10), ForceMode::VelocityChange);
    Step(1);
    EXPECT_NEAR(body->Velocity().x, 0.0f, 1e-6f) << "the carrying motion is not kept";
    EXPECT_NEAR(body->Velocity().z, 10.0f, 1e-5f);
}

TEST_F(BodyTest, ColliderMovedUnderABodyJoinsIt) {
    Object* carrier = Ball("carrier", Vec3(0.0f), 0.5f, false);
    Object* rock = Make("rock", Vec3(3, 0, 0));
    auto* rockCollider = AddSphere(rock, 0.2f);
    Step(1);
    EXPECT_EQ(rockCollider->AttachedRigidBody(), nullptr);
    // The rock has no body of its own, so its collider belongs to no body until it is placed below
    // the carrier; the step after the move brings the attachment up to date.
    rock->GetTransform().SetParent(&carrier->GetTransform());
    rock->GetTransform().SetLocalPosition(Vec3(1, 0, 0));
    Step(1);
    EXPECT_EQ(rockCollider->AttachedRigidBody(), carrier->GetComponent<RigidBody>());
    carrier->GetComponent<RigidBody>()->SetVelocity(Vec3(0, -5, 0));
    Step(10);
    EXPECT_NEAR(rock->GetTransform().Position().y, carrier->GetTransform().Position().y, 1e-4f);
    // The probe sits at the rock's centre, 1 from the carrier, whose surface ends at 0.5. The
    // single hit is therefore the rock, and its collider has travelled along with the transform.
    EXPECT_EQ(Phys().SphereOverlap(rock->GetTransform().Position(), 0.01f).size(), 1u);
    rock->GetTransform().SetParent(nullptr);
    Step(1);
    EXPECT_EQ(rockCollider->AttachedRigidBody(), nullptr);
}

}  // namespace
}  // namespace engine::test
