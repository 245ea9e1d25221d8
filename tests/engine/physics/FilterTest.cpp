// Layers, the collision matrix, excluded layers and bodies without collisions.
#include "PhysicsTestSupport.h"

namespace engine::test {
namespace {

// Checks which pairs of objects may meet, by layer, by the collision matrix, by a body's excluded
// layers and by switching a body's collisions off. The fixture names four layers and turns two
// pairs off before each test; other pairs meet unless a test changes them. The results are read in
// two ways: a dropped ball either lands on the ground or falls through it, and a trigger's stays
// count the steps in which a pair was let through. Several tests change a rule between steps
// without moving anything, so a changed count can come only from the rule.
constexpr int kBall = 8, kBubble = 9, kBubble2 = 10, kFunnel = 11;

class FilterTest : public PhysicsTest {
  protected:
    FilterTest() {
        Physics::SetLayerName(kBall, "Ball");
        Physics::SetLayerName(kBubble, "Bubble");
        Physics::SetLayerName(kBubble2, "Bubble2");
        Physics::SetLayerName(kFunnel, "Funnel");
        // One call covers both orders of the pair, as the matrix is symmetric.
        Physics::SetLayersCollide(kBall, kFunnel, false);
        Physics::SetLayersCollide(kBubble, kBubble2, false);
    }
    Object* Ground(int layer) {
        Object* g = Make("ground", Vec3(0, -0.5f, 0));
        AddBox(g, Vec3(10, 1, 10));
        g->SetLayer(layer);
        return g;
    }
    // Whether a ball dropped from just above the ground lands on it.
    bool Lands(Object* ball) {
        Step(60);
        // A ball that lands rests at 0.5, while one that falls freely for 60 steps drops about 7
        // units, so 0.3 tells them apart clearly. The ball has to start just above the ground and
        // without speed.
        return ball->GetTransform().Position().y > 0.3f;
    }
};

TEST_F(FilterTest, LayerNamesAreUniqueAndChecked) {
    LogCapture log;
    EXPECT_EQ(Physics::LayerByName("Default"), 0);
    EXPECT_EQ(Physics::LayerByName("Ignore Raycast"), Physics::kIgnoreRaycastLayer);
    EXPECT_EQ(Physics::LayerByName("Funnel"), kFunnel);
    EXPECT_EQ(Physics::NameOfLayer(kBubble2), "Bubble2");
    EXPECT_EQ(Physics::LayerByName("Nothing"), -1);
    // Lookups that fail give a neutral answer: -1 for an unknown name and an empty string for a
    // number out of range. Valid layers run from 0 to 31, so 32 is refused below.
    EXPECT_EQ(Physics::NameOfLayer(40), "");
    EXPECT_FALSE(Physics::SetLayerName(12, "Ball")) << "a name belongs to one layer";
    EXPECT_FALSE(Physics::SetLayerName(32, "Far"));
    EXPECT_TRUE(Physics::SetLayerName(kBall, "Ball")) << "renaming a layer to its own name is fine";
    // An unknown name adds nothing to the mask but is logged; the known names still count.
    EXPECT_EQ(LayerMask::GetMask({"Ball", "Funnel", "Unknown"}),
              LayerMask::Of(kBall) | LayerMask::Of(kFunnel));
    EXPECT_EQ(log.Count("Unknown"), 1);
    EXPECT_EQ(log.Count("already names"), 1);
    EXPECT_FALSE(Physics::DefaultRaycastLayers().Contains(Physics::kIgnoreRaycastLayer));
    EXPECT_TRUE(Physics::DefaultRaycastLayers().Contains(kFunnel));
}

TEST_F(FilterTest, MatrixIsSymmetricAndDefaultsToMeeting) {
    EXPECT_TRUE(Physics::LayersCollide(kBall, kBubble));
    EXPECT_FALSE(Physics::LayersCollide(kBall, kFunnel));
    EXPECT_FALSE(Physics::LayersCollide(kFunnel, kBall));
    // Bubble and Bubble2 were switched off in the other order, so this also checks symmetry. A
    // layer still meets itself unless told otherwise.
    EXPECT_FALSE(Physics::CollisionMaskOf(kBubble2).Contains(kBubble));
    EXPECT_TRUE(Physics::CollisionMaskOf(kBubble2).Contains(kBubble2));
}

struct MatrixCase {
    int ballLayer;
    int groundLayer;
    bool lands;
};

TEST_F(FilterTest, PairsThatMustNotMeetPassThroughEachOther) {
    const MatrixCase cases[] = {
        {kBall, kFunnel, false},    {kFunnel, kBall, false},    {kBall, kBubble, true},
        {kBubble, kBubble2, false}, {kBubble2, kBubble2, true}, {0, kFunnel, true},
    };
    for (const MatrixCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ballLayer << " on " << c.groundLayer);
        Object* ground = Ground(c.groundLayer);
        Object* ball = Ball("ball", Vec3(0, 0.6f, 0));
        ball->SetLayer(c.ballLayer);
        EXPECT_EQ(Lands(ball), c.lands);
        // Both objects have to go, or the old ground could catch the next case's ball.
        world.Destroy(ground);
        world.Destroy(ball);
        Step(1);
    }
}

TEST_F(FilterTest, TriggersFollowTheMatrixToo) {
    Object* trigger = Make("trigger", Vec3(0.0f));
    AddSphere(trigger, 2, true);
    AddBody(trigger, true);
    trigger->SetLayer(kFunnel);
    auto* recorder = trigger->AddComponent<Recorder>();
    Object* ball = Ball("ball", Vec3(0.0f), 0.3f, false);
    ball->SetLayer(kBall);
    Step(3);
    EXPECT_EQ(recorder->stays, 0);
    ball->SetLayer(kBubble);  // takes effect at the next step
    Step(3);
    EXPECT_EQ(recorder->enters, 1);
    EXPECT_EQ(recorder->stays, 3);
    // The ball does not move, so the contact ends through the layer change alone, and changing
    // back starts a new contact with a second enter.
    ball->SetLayer(kBall);
    Step(2);
    EXPECT_EQ(recorder->stays, 3);
    ball->SetLayer(kBubble);
    Step(1);
    EXPECT_EQ(recorder->enters, 2);
}

TEST_F(FilterTest, MatrixChangedAtRunTimeAppliesToExistingPairs) {
    Object* trigger = Make("trigger", Vec3(0.0f));
    AddSphere(trigger, 2, true);
    auto* recorder = trigger->AddComponent<Recorder>();
    trigger->SetLayer(kBubble);
    Object* ball = Ball("ball", Vec3(0.0f), 0.3f, false);
    ball->SetLayer(kBall);
    Step(2);
    EXPECT_EQ(recorder->stays, 2);
    Physics::SetLayersCollide(kBall, kBubble, false);
    Step(2);
    EXPECT_EQ(recorder->stays, 2);
    Physics::SetLayersCollide(kBall, kBubble, true);
    Step(2);
    // Two stays before the pair was switched off and two after it was switched on again; the two
    // steps between add none.
    EXPECT_EQ(recorder->stays, 4);
}

TEST_F(FilterTest, ExcludedLayersAreNeverMet) {
    Object* funnel = Ground(kFunnel);
    Object* ball = Ball("ball", Vec3(0, 0.6f, 0));
    ball->SetLayer(kBubble);
    auto* body = ball->GetComponent<RigidBody>();
    // The matrix lets Bubble meet Funnel, so the exclusion alone makes the ball fall through.
    body->SetExcludeLayers(LayerMask::Of(kFunnel));
    EXPECT_FALSE(Lands(ball));
    world.Destroy(funnel);
    Step(1);
    Ground(kBubble2 + 2);
    // The ball has fallen far below by now, and Lands needs it back above the ground and at rest.
    body->SetPosition(Vec3(0, 0.6f, 0));
    body->SetVelocity(Vec3(0.0f));
    EXPECT_TRUE(Lands(ball)) << "other layers still meet";
    // The ball is resting on the ground at this point, so the change has to end an existing
    // contact and set the body falling again.
    body->SetExcludeLayers(LayerMask::Of(kBubble2 + 2));
    Step(60);
    EXPECT_LT(ball->GetTransform().Position().y, 0.0f) << "a change applies to a resting body";
}

TEST_F(FilterTest, BodyWithoutCollisionsMeetsNothingButStillFallsAndIsFound) {
    Ground(0);
    Object* trigger = Make("trigger", Vec3(0, 0.6f, 0));
    AddSphere(trigger, 1, true);
    auto* recorder = trigger->AddComponent<Recorder>();
    Object* ball = Ball("ball", Vec3(0, 0.6f, 0));
    auto* body = ball->GetComponent<RigidBody>();
    body->SetDetectCollisions(false);
    // The answer comes straight from the settings, before any step has run.
    EXPECT_FALSE(PhysicsWorld::MayMeet(*ball->GetComponent<Collider>(), *trigger->GetComponent<Collider>()));
    Step(1);
    EXPECT_EQ(recorder->stays, 0);
    const auto found = Phys().SphereOverlap(ball->GetTransform().Position(), 0.1f);
    // The trigger may overlap the same spot, so the ball is looked for among the results instead
    // of relying on their number.
    EXPECT_NE(std::find(found.begin(), found.end(), ball->GetComponent<Collider>()), found.end());
    EXPECT_FALSE(Lands(ball));
    EXPECT_TRUE(ball->GetComponent<Recorder>()->collisions.empty());
    body->SetPosition(Vec3(0, 0.6f, 0));
    body->SetVelocity(Vec3(0.0f));
    body->SetDetectCollisions(true);
    EXPECT_TRUE(Lands(ball));
}

TEST_F(FilterTest, DynamicPairsOnLayersThatDoNotMeetOverlapFreely) {
    Object* a = Ball("a", Vec3(0.0f), 0.5f, false);
    Object* b = Ball("b", Vec3(0.4f, 0, 0), 0.5f, false);
    a->SetLayer(kBubble);
    b->SetLayer(kBubble2);
    Step(10);
    // The centres are 0.4 apart with radii adding up to 1. The exact comparison shows that no push
    // at all is applied despite the deep overlap.
    EXPECT_EQ(b->GetTransform().Position().x, 0.4f);
    EXPECT_TRUE(a->GetComponent<Recorder>()->collisions.empty());
    b->SetLayer(kBubble);
    Step(10);
    EXPECT_GT(b->GetTransform().Position().x - a->GetTransform().Position().x, 0.9f) << "pushed apart";
    // Once both are on the same layer they are pushed apart, and the contact is reported as a
    // single enter.
    EXPECT_EQ(a->GetComponent<Recorder>()->collisions.size(), 1u);
}

}  // namespace
}  // namespace engine::test
