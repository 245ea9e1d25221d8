// The funnel: hidden until shown, then on the axis under the planet at a size and height set by the
// planet and the camera; its colliders join the "Funnel" layer once it has settled; collections tick
// at most once per cooldown. And the bonus coins it collects: counted once, far enough down.
#include "SpaceTestSupport.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/feedback/InvokeFeedback.h"
#include "engine/physics/BoxCollider.h"
#include "game/planet/FunnelTarget.h"
#include "game/shooting/Funnel.h"

namespace spacetest {
namespace {

using engine::Object;
using engine::Vec3;
using game::BonusLevelCoin;
using game::Funnel;

// Fixture for the funnel tests. MakeFunnel leaves its result in `funnel`, which Y and Scale read,
// so both may be called only after it and before that funnel is destroyed.
class Funnels : public SpaceTest {
  protected:
    // LayerByName can only find the funnel's layer once some index carries that name, so it is set
    // here before a test builds a funnel.
    void SetUp() override {
        SpaceTest::SetUp();
        engine::Physics::SetLayerName(8, Funnel::kPhysicsLayer);
    }
    // Builds a funnel by hand: a collider group with two walls, a target point, and a feedback
    // whose single step adds one to `plays`. Each call replaces `funnel`.
    Funnel* MakeFunnel() {
        Object* root = world->CreateObject("Funnel");
        // The root stays inactive while it is put together, so the Funnel component first becomes
        // active with its colliders, target and feedback already assigned.
        root->SetActive(false);
        Object* colliders = world->CreateObject("Colliders", &root->GetTransform());
        for (int i = 0; i < 2; ++i)
            world->CreateObject("Wall", &colliders->GetTransform())->AddComponent<engine::BoxCollider>();
        Object* target = world->CreateObject("Target", &root->GetTransform());
        Object* sound = world->CreateObject("Sound", &root->GetTransform());
        auto* feedback = sound->AddComponent<engine::FeedbackPlayer>();
        feedback->AddStep<engine::InvokeFeedback>()->callbacks.AddListener([this] { ++plays; });
        funnel = root->AddComponent<Funnel>();
        funnel->colObject = colliders;
        funnel->targetPos = target;
        funnel->onBubbleCollected = feedback;
        root->SetActive(true);
        return funnel;
    }
    float Y() const { return funnel->GetTransform().Position().y; }
    float Scale() const { return funnel->GetTransform().LocalScale().x; }

    Funnel* funnel = nullptr;
    int plays = 0;
};

TEST_F(Funnels, WaitsOutOfSightThenSitsUnderThePlanetSizedByTheLargerRadius) {
    MakeCamera(-30.0f);
    // An unbuilt level has radius 0: its start radius decides, as for any planet smaller than that.
    MakeLevel(10);
    MakeFunnel();
    // With the camera at z = -30 and a start radius of 10 this is -5.4 - 6 = -11.4, so the hidden
    // funnel is expected near -61.4. The expected scale is 2.4 + 0.08 = 2.48.
    const float below = 0.18f * -30.0f - 0.6f * 10.0f;
    Seconds(0.15f);
    EXPECT_NEAR(Scale(), 0.24f * 10.0f + 0.08f, 1e-4f) << "snapped into place after 0.1 s";
    EXPECT_NEAR(Y(), -50.0f + below, 0.5f) << "50 units down until shown";
    EXPECT_FLOAT_EQ(Funnel::TargetScale(std::max(8.0f, 10.0f)), Funnel::TargetScale(10.0f));

    funnel->Show();
    EXPECT_TRUE(funnel->introPlaying);
    Seconds(0.5f);
    const float halfway = Y();
    // The bound is -21.4: at least 40 of the 50 units must be covered in the first half second.
    EXPECT_GT(halfway, -50.0f + below + 40.0f) << "the intro brings it up fast";
    // 1.1 s after Show, just past the one-second intro.
    Seconds(0.6f);
    EXPECT_FALSE(funnel->introPlaying) << "for one second";
    Seconds(5.0f);
    EXPECT_NEAR(Y(), below, 0.01f);
    const Vec3 p = funnel->GetTransform().Position();
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.z, 0.0f);

    // The formula would give 0.24 x 2 + 0.08 = 0.56, which is under the minimum, so the clamp
    // decides. The long wait lets the scale finish changing.
    levelConfig->startRadius = 2;
    Seconds(30.0f);
    EXPECT_FLOAT_EQ(Scale(), Funnel::kMinScale) << "never below its least size";
}

// There is a camera but no level, so there is no radius to work from. The comparisons are exact
// because even a slight drift would mean that the funnel had been moved or resized.
TEST_F(Funnels, WithoutALevelItKeepsItsPlaceAndSize) {
    MakeCamera(-30.0f);
    MakeFunnel();
    funnel->GetTransform().SetPosition(Vec3(0.0f, -7.0f, 0.0f));
    funnel->Show();
    Seconds(2.0f);
    EXPECT_EQ(Y(), -7.0f);
    EXPECT_EQ(Scale(), 1.0f);
}

TEST_F(Funnels, ItsCollidersJoinTheFunnelLayerAfterASecond) {
    MakeFunnel();
    const int layer = engine::Physics::LayerByName(Funnel::kPhysicsLayer);
    auto layers = [&] {
        int on = 0;
        for (auto* c : funnel->colObject->GetComponentsInChildren<engine::Collider>(true))
            on += c->GetObject().Layer() == layer ? 1 : 0;
        return on;
    };
    // The two waits bracket the one-second mark, at 0.9 s and 1.1 s. The final count of 2 is the
    // number of walls MakeFunnel creates.
    Seconds(0.9f);
    EXPECT_EQ(layers(), 0);
    Seconds(0.2f);
    EXPECT_EQ(layers(), 2);
}

TEST_F(Funnels, AnnouncesItsMouthWhileItLasts) {
    MakeFunnel();
    EXPECT_EQ(game::FunnelTarget::Point(), funnel->targetPos.Get());
    world->Destroy(&funnel->GetObject());
    // The frame lets the destruction take effect before the announced point is checked.
    Frames(1);
    EXPECT_EQ(game::FunnelTarget::Point(), nullptr);
}

TEST_F(Funnels, CollectionsInsideTheCooldownPlayNothing) {
    struct Case {
        float gap;
        int plays;
    };
    // The gaps lie on either side of the cooldown: 0.1 s apart the second collection is silent,
    // 0.25 s apart it plays again.
    for (const Case c : {Case{0.1f, 1}, Case{0.25f, 2}}) {
        // The feedback counts into the fixture's field, which outlives each funnel, so every case
        // starts it from zero.
        plays = 0;
        MakeFunnel();
        Seconds(1.0f);
        funnel->CollectBubble();
        Seconds(c.gap);
        funnel->CollectBubble();
        EXPECT_EQ(plays, c.plays) << "collections " << c.gap << " s apart";
        world->Destroy(&funnel->GetObject());
        Frames(1);
    }
}

class BonusCoins : public SpaceTest {
  protected:
    BonusLevelCoin* MakeCoin(const Vec3& at, bool falls) {
        Object* o = MakeBody(at, Vec3(0.0f), falls);
        // Kinematic as well, so that neither forces nor contacts can move a coin meant to rest.
        if (!falls) o->GetComponent<engine::RigidBody>()->SetKinematic(true);
        return o->AddComponent<BonusLevelCoin>();
    }
};

TEST_F(BonusCoins, ACoinIsCountedOnceBelowTenAndGoesBelowFifty) {
    MakeLevel(4);
    int reported = 0;
    level->onBubbleCollected.AddListener([&](engine::Color c) {
        ++reported;
        EXPECT_EQ(c, BonusLevelCoin::kGold);
    });
    // The resting coin sits half a unit above the counting height of -10. The falling one starts
    // at -9, so it has one unit to drop before it counts and 41 before it is removed.
    BonusLevelCoin* resting = MakeCoin(Vec3(0.0f, -9.5f, 0.0f), false);
    BonusLevelCoin* falling = MakeCoin(Vec3(3.0f, -9.0f, 0.0f), true);
    // Taken while the coin still exists: the reference reads null once the object is gone, whereas
    // `falling` must not be used after that.
    engine::Ref<Object> fallingObject(&falling->GetObject());
    Frames(1);
    EXPECT_EQ(BonusLevelCoin::TotalBonusCoinsSpawned, 2);
    Seconds(1.0f);
    EXPECT_EQ(BonusLevelCoin::TotalBonusCoinsCollected, 1) << "the falling one, once";
    EXPECT_EQ(reported, 1) << "and the level hears of it once";
    EXPECT_TRUE(falling->collected);
    EXPECT_FALSE(resting->collected) << "a coin resting above -10 never counts";
    Seconds(3.0f);
    EXPECT_EQ(fallingObject.Get(), nullptr) << "gone below -50";
    EXPECT_EQ(BonusLevelCoin::TotalBonusCoinsCollected, 1);
    // The counters are static and would otherwise carry over into whatever runs next.
    BonusLevelCoin::ResetCounters();
    EXPECT_EQ(BonusLevelCoin::TotalBonusCoinsSpawned + BonusLevelCoin::TotalBonusCoinsCollected, 0);
}

}  // namespace
}  // namespace spacetest
