// Trigger and collision messages from contact diffs.
#include "PhysicsTestSupport.h"

namespace engine::test {
namespace {

// Checks which trigger and collision messages objects hear as contacts begin, last and end.
// Recorder components count trigger enters and stays, store solid collisions, and can run an
// onStay hook that lets a test change the world in the middle of a dispatch. An enter comes once
// per unbroken contact, while a stay comes in every step of it, the first included, so the
// expected stays are simply the steps spent overlapping. Solid contacts are stored once, when they
// begin, and do not touch the trigger counters. Objects are placed so that simple distances tell
// whether they overlap.
class ContactTest : public PhysicsTest {
  protected:
    // A static trigger sphere at the origin with a recorder.
    Object* Trigger(float radius = 2.0f) {
        Object* t = Make("trigger", Vec3(0.0f));
        AddSphere(t, radius, true);
        t->AddComponent<Recorder>();
        return t;
    }
};

TEST_F(ContactTest, TriggerEntersOnceAndStaysEveryStepOnBothSides) {
    Object* trigger = Trigger();
    Object* ball = Ball("ball", Vec3(0.5f, 0, 0), 0.3f, /*gravity=*/false);
    Step(10);
    auto* t = trigger->GetComponent<Recorder>();
    auto* b = ball->GetComponent<Recorder>();
    EXPECT_EQ(t->enters, 1);
    // The spheres overlap from the first step on, and that step counts as a stay as well as an
    // enter: ten steps give ten stays, not nine.
    EXPECT_EQ(t->stays, 10);
    EXPECT_EQ(b->enters, 1);
    EXPECT_EQ(b->stays, 10);
    ASSERT_FALSE(t->stayOthers.empty());
    EXPECT_EQ(t->stayOthers.front(), ball->GetComponent<Collider>());
    EXPECT_EQ(b->stayOthers.front(), trigger->GetComponent<Collider>());
    EXPECT_TRUE(t->collisions.empty());
}

TEST_F(ContactTest, LeavingAndComingBackEntersAgain) {
    Object* trigger = Trigger(1.0f);
    Object* ball = Ball("ball", Vec3(0.0f), 0.3f, false);
    Step(3);
    // At x = 10 the ball is far beyond the combined reach of 1.3, so the three steps there add
    // nothing to the count.
    ball->GetComponent<RigidBody>()->SetPosition(Vec3(10, 0, 0));
    Step(3);
    auto* t = trigger->GetComponent<Recorder>();
    EXPECT_EQ(t->enters, 1);
    EXPECT_EQ(t->stays, 3);
    ball->GetComponent<RigidBody>()->SetPosition(Vec3(0.2f, 0, 0));
    Step(2);
    EXPECT_EQ(t->enters, 2);
    // Three stays from the first visit and two from the second; the return is a new contact, hence
    // the second enter.
    EXPECT_EQ(t->stays, 5);
}

TEST_F(ContactTest, StaticTriggerDoesNotMeetStaticColliders) {
    Object* trigger = Trigger();
    Object* wall = Make("wall", Vec3(0.5f, 0, 0));
    // The box spans x from 0 to 1, well inside the trigger's radius of 2. The silence therefore
    // comes from neither side having a body, not from a lack of overlap.
    AddBox(wall, Vec3(1.0f));
    wall->AddComponent<Recorder>();
    Step(5);
    EXPECT_EQ(trigger->GetComponent<Recorder>()->stays, 0);
    EXPECT_EQ(wall->GetComponent<Recorder>()->stays, 0);
}

TEST_F(ContactTest, KinematicTriggerMovedByItsTransformStaysOnAStaticBox) {
    Object* box = Make("box", Vec3(5, 0, 0));
    AddBox(box, Vec3(1.0f));
    auto* boxRecorder = box->AddComponent<Recorder>();
    Object* probe = Make("probe", Vec3(0.0f));
    AddSphere(probe, 0.5f, true);
    AddBody(probe, /*kinematic=*/true);
    auto* probeRecorder = probe->AddComponent<Recorder>();
    Step(3);
    EXPECT_EQ(probeRecorder->stays, 0);
    // The box starts at x = 4.5 and the probe now reaches to 5.1, so they overlap. A kinematic
    // trigger does report a static collider, although neither side is moved by forces.
    probe->GetTransform().SetPosition(Vec3(4.6f, 0, 0));  // moved by its transform, not by physics
    Step(4);
    EXPECT_EQ(probeRecorder->enters, 1);
    EXPECT_EQ(probeRecorder->stays, 4);
    EXPECT_EQ(boxRecorder->stays, 4);
    // Moving the probe away ends the contact, so the two further steps must leave the count at 4.
    probe->GetTransform().SetPosition(Vec3(0.0f));
    Step(2);
    EXPECT_EQ(probeRecorder->stays, 4);
}

TEST_F(ContactTest, TriggerMovingWithItsParentFollows) {
    // A layer trigger under a moving level object: the child's collider follows the parent's moves.
    Object* level = Make("level", Vec3(0.0f));
    Object* layer = Make("layer", Vec3(0.0f), level);
    AddSphere(layer, 1.0f, true);
    AddBody(layer, true);
    auto* layerRecorder = layer->AddComponent<Recorder>();
    Ball("ball", Vec3(0, 10, 0), 0.3f, false);
    Step(2);
    EXPECT_EQ(layerRecorder->stays, 0);
    // The layer ends up 0.5 from the ball, within the combined reach of 1.3, where before it was
    // 10 away. Its own local position is never touched.
    level->GetTransform().SetPosition(Vec3(0, 9.5f, 0));
    Step(2);
    EXPECT_EQ(layerRecorder->stays, 2);
}

TEST_F(ContactTest, HandlerThatConsumesTheOtherSideSkipsTheRestOfTheDispatch) {
    // Two layers overlap the ball; the first to hear of it destroys it, the second hears nothing.
    Object* first = Trigger(2.0f);
    Object* second = Make("second", Vec3(0.0f));
    AddSphere(second, 3.0f, true);
    auto* secondRecorder = second->AddComponent<Recorder>();
    // A second recorder on the same object: GetComponent returns the one added earlier, which is
    // the one that gets the destroying hook below.
    auto* laterOnFirst = first->AddComponent<Recorder>();
    Object* ball = Ball("ball", Vec3(0.0f), 0.3f, false);
    int ballStays = 0;
    ball->GetComponent<Recorder>()->onStay = [&](Collider&) { ++ballStays; };
    first->GetComponent<Recorder>()->onStay = [&](Collider& other) { world.Destroy(&other.GetObject()); };
    // The reference turns false once the object is freed, which makes it the way to ask about the
    // ball after the step; the raw pointer must not be used from there on.
    const Ref<Object> ballRef(ball);
    Step(1);
    EXPECT_FALSE(ballRef) << "freed at the end of the frame";
    EXPECT_EQ(first->GetComponent<Recorder>()->stays, 1);
    EXPECT_EQ(laterOnFirst->stays, 0) << "a later component of the same object must not hear of it";
    // Not even the enter arrives. The first trigger's stay ran before the second trigger's enter,
    // so a pair gets its enter and stay together, and whether both sides are still alive has to be
    // looked at again for each message.
    EXPECT_EQ(secondRecorder->enters, 0);
    EXPECT_EQ(secondRecorder->stays, 0);
    EXPECT_EQ(ballStays, 0);
    // A further step shows that no pair with the freed ball is left behind to be reported again.
    Step(1);
    EXPECT_EQ(first->GetComponent<Recorder>()->stays, 1);
}

TEST_F(ContactTest, DeactivatingInAHandlerSkipsLaterMessages) {
    Object* trigger = Trigger(2.0f);
    Object* ball = Ball("ball", Vec3(0.0f), 0.3f, false);
    // The trigger's side is told first, so switching the ball off here must keep the ball's own
    // stay from being sent in the same step.
    trigger->GetComponent<Recorder>()->onStay = [&](Collider& other) { other.GetObject().SetActive(false); };
    Step(1);
    EXPECT_EQ(trigger->GetComponent<Recorder>()->stays, 1);
    EXPECT_EQ(ball->GetComponent<Recorder>()->stays, 0);
    EXPECT_TRUE(Phys().SphereOverlap(Vec3(0.0f), 0.1f).size() == 1u) << "only the trigger is left";
}

TEST_F(ContactTest, CollisionEnterReportsContactPointNormalAndOtherBody) {
    Object* ground = Make("ground", Vec3(0, -0.5f, 0));
    AddBox(ground, Vec3(10, 1, 10));
    auto* groundRecorder = ground->AddComponent<Recorder>();
    Object* ball = Ball("ball", Vec3(0, 2, 0), 0.5f);
    // The fall from 2 to 0.5 takes about 28 steps; the rest of the 100 are spent lying on the
    // ground and must not add another enter.
    Step(100);
    auto* b = ball->GetComponent<Recorder>();
    ASSERT_EQ(b->collisions.size(), 1u) << "enter once, however long it rests";
    const Collision& hit = b->collisions[0];
    EXPECT_EQ(hit.collider, ground->GetComponent<Collider>());
    // The ground has no body, so the body is null and the object named is the one that holds the
    // collider.
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.object, ground);
    ASSERT_GE(hit.ContactCount(), 1);
    EXPECT_NEAR(hit.GetContact(0).point.y, 0.0f, 0.05f);
    EXPECT_NEAR(hit.GetContact(0).point.x, 0.0f, 0.05f);
    EXPECT_NEAR(hit.GetContact(0).normal.y, 1.0f, 1e-3f) << "from the ground toward the ball";
    EXPECT_EQ(hit.GetContact(0).thisCollider, ball->GetComponent<Collider>());
    // The velocity is the one from before the impact was resolved, about -5.4 after a fall of 1.5;
    // read afterwards it would be close to zero.
    EXPECT_LT(hit.relativeVelocity.y, -1.0f) << "the ball was falling onto still ground";

    ASSERT_EQ(groundRecorder->collisions.size(), 1u);
    const Collision& seen = groundRecorder->collisions[0];
    EXPECT_EQ(seen.rigidbody, ball->GetComponent<RigidBody>());
    // Each side gets the normal pointing from the other toward itself, so the ground sees the
    // ball's normal with its sign turned round.
    EXPECT_NEAR(seen.GetContact(0).normal.y, -1.0f, 1e-3f);
    EXPECT_TRUE(b->enters == 0 && b->stays == 0);
}

TEST_F(ContactTest, SphereDroppedOnABoxComesToRestOnIt) {
    Object* ground = Make("ground", Vec3(0, -0.5f, 0));
    AddBox(ground, Vec3(10, 1, 10));
    // The start is off centre on x and z, so a sideways drift on landing or at rest would show in
    // the checks below.
    Object* ball = Ball("ball", Vec3(0.3f, 3, -0.2f), 0.5f);
    Step(200);
    const Vec3 p = ball->GetTransform().Position();
    EXPECT_NEAR(p.y, 0.5f, 0.03f);
    EXPECT_NEAR(p.x, 0.3f, 0.05f);
    EXPECT_NEAR(p.z, -0.2f, 0.05f);
    EXPECT_LT(glm::length(ball->GetComponent<RigidBody>()->Velocity()), 0.05f);
}

TEST_F(ContactTest, KinematicAndStaticSolidsExchangeNoMessages) {
    Object* a = Make("a", Vec3(0.0f));
    AddBox(a, Vec3(1.0f));
    auto* ra = a->AddComponent<Recorder>();
    Object* b = Make("b", Vec3(0.2f, 0, 0));
    AddSphere(b, 0.5f);
    AddBody(b, true);
    auto* rb = b->AddComponent<Recorder>();
    Step(3);
    EXPECT_TRUE(ra->collisions.empty() && rb->collisions.empty());
    // The two shapes overlap, but neither can be pushed, so the pair is not even counted as
    // touching. With a trigger on one side such a pair would be reported, as the moving probe test
    // shows.
    EXPECT_EQ(Phys().TouchingPairCount(), 0);
}

TEST_F(ContactTest, ChildColliderMovesWithItsBodyAndBothObjectsHear) {
    // A body whose collider sits on a child object: the collider is part of the body, contacts reach
    // the child's components and the body's.
    Object* ground = Make("ground", Vec3(0, -0.5f, 0));
    AddBox(ground, Vec3(10, 1, 10));
    Object* root = Make("root", Vec3(0, 3, 0));
    auto* body = AddBody(root);
    auto* rootRecorder = root->AddComponent<Recorder>();
    Object* child = Make("child", Vec3(1, 3, 0), root);
    auto* childCollider = AddSphere(child, 0.5f);
    auto* childRecorder = child->AddComponent<Recorder>();
    // The second sphere mirrors the first across the root, so the body comes down level and both
    // centres settle at the radius of 0.5.
    Object* child2 = Make("child2", Vec3(-1, 3, 0), root);
    AddSphere(child2, 0.5f);
    // The colliders join the nearest body above them as soon as they are added; no step is needed
    // before this check.
    EXPECT_EQ(childCollider->AttachedRigidBody(), body);
    EXPECT_EQ(body->AttachedColliders().size(), 2u);
    Step(150);
    EXPECT_NEAR(child->GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(child2->GetTransform().Position().y, 0.5f, 0.05f);
    ASSERT_FALSE(childRecorder->collisions.empty());
    EXPECT_EQ(childRecorder->collisions[0].GetContact(0).thisCollider, childCollider);
    // The root has no collider of its own and hears of the landing only because its body owns the
    // children's colliders.
    EXPECT_FALSE(rootRecorder->collisions.empty());
}

TEST_F(ContactTest, RemovingTheBodyLeavesItsCollidersStatic) {
    Object* o = Make("o", Vec3(0, 5, 0));
    auto* c = AddSphere(o, 0.5f);
    auto* body = AddBody(o);
    EXPECT_EQ(c->AttachedRigidBody(), body);
    Step(5);
    const float y = o->GetTransform().Position().y;
    EXPECT_LT(y, 5.0f);
    // Destroys the component, not the object. The step that follows lets the removal finish, which
    // is why the reference height is read only after it.
    world.Destroy(body);
    Step(1);
    EXPECT_EQ(c->AttachedRigidBody(), nullptr);
    const float after = o->GetTransform().Position().y;
    Step(5);
    EXPECT_EQ(o->GetTransform().Position().y, after);
    // The collider stays in the world as a static one, at the height the body had fallen to rather
    // than at its starting point.
    EXPECT_EQ(Phys().SphereOverlap(Vec3(0, after, 0), 0.1f).size(), 1u);
}

TEST_F(ContactTest, TriggerBodyKeepsReportingWhenSolidChildrenJoinIt) {
    // A kinematic layer with its trigger; solid colliders placed below it become part of its body.
    Object* layer = Make("layer", Vec3(0.0f));
    AddSphere(layer, 3.0f, true);
    auto* body = AddBody(layer, true);
    auto* recorder = layer->AddComponent<Recorder>();
    Object* ball = Ball("ball", Vec3(2, 0, 0), 0.3f, false);
    Step(2);
    EXPECT_EQ(recorder->stays, 2);
    Object* root = Make("bubbles", Vec3(0.0f), layer);
    Object* bubble = Make("bubble", Vec3(0, -1, 0), root);
    // The solid sphere joins a body that already has a running trigger contact. If the change
    // dropped the body's contacts, the ball would enter a second time; instead the stays carry on
    // from 2 to 5.
    auto* bubbleCollider = AddSphere(bubble, 0.2f);
    EXPECT_EQ(bubbleCollider->AttachedRigidBody(), body);
    Step(3);
    EXPECT_EQ(recorder->enters, 1) << "the trigger did not leave and come back";
    EXPECT_EQ(recorder->stays, 5);
    layer->GetTransform().SetPosition(Vec3(0, 0, 10));
    Step(1);
    EXPECT_EQ(recorder->stays, 5) << "the trigger moved away with its body";
    EXPECT_NEAR(bubbleCollider->WorldBounds().center.z, 10.0f, 1e-5f);
    // The point is the bubble's centre and lies 1 from the centre of the trigger, whose radius is
    // 3, so both are found at the new place.
    EXPECT_EQ(Phys().SphereOverlap(Vec3(0, -1, 10), 0.05f).size(), 2u) << "the bubble and the trigger";
    (void)ball;
}

}  // namespace
}  // namespace engine::test
