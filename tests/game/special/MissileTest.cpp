// Propeller missiles: the choice of target, the hover slots, the dive around the planet, the hit, the
// pop when there is nothing to hit, the shared state, and the planet's side of the launch.
#include <gtest/gtest.h>

#include <set>

#include "SpecialTestSupport.h"
#include "game/planet/PropellerMissiles.h"

namespace specialtest {
namespace {

using game::ColorZone;
using game::PropellerMissile;

TEST(DiveGeometry, SegmentAgainstSphere) {
    struct Row {
        Vec3 a, b;
        bool meets;
        const char* what;
    };
    const Vec3 c(0.0f);
    const Row rows[] = {
        {Vec3(-5, 0, 0), Vec3(5, 0, 0), true, "straight through"},
        {Vec3(-5, 3, 0), Vec3(5, 3, 0), false, "passes above"},
        {Vec3(-5, 0, 0), Vec3(-3, 0, 0), false, "stops short"},
        {Vec3(-0.5f, 0, 0), Vec3(0.5f, 0, 0), false, "wholly inside"},
        {Vec3(0, 0, 0), Vec3(5, 0, 0), true, "from inside out"},
        {Vec3(-5, 2, 0), Vec3(5, 2, 0), true, "touches the top"},
        {Vec3(1, 1, 1), Vec3(1, 1, 1), false, "a point"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(PropellerMissile::DoesLineSegmentIntersectSphere(r.a, r.b, c, 2.0f), r.meets) << r.what;
}

TEST(DiveGeometry, TheMiddlePointRisesInStepsUntilTheDiveClearsThePlanet) {
    const Vec3 O(0.0f, 2.0f, 0.0f);
    const float R = 5.0f;
    const Vec3 H(0.0f, 2.0f, -25.0f);
    const Vec3 offset(0.0f, 0.0f, -3.0f);
    // How far out along the way to the target the middle point went, in planet radii.
    auto reach = [&](const Vec3& B, const Vec3& M) {
        return glm::dot(M - offset - O, glm::normalize(B - O)) / R;
    };
    // A point beyond the planet on its near side: both halves clear at once, no raise.
    const Vec3 clear(0.0f, 2.0f, -12.0f);
    EXPECT_NEAR(reach(clear, PropellerMissile::DiveMiddlePoint(H, clear, O, R, offset)), 1.1f, 1e-4f);
    // A bubble on the planet's far side: every dive meets the planet, so the point rises five times
    // to 2.6 radii and is used as it is.
    const Vec3 far(0.0f, 2.0f, R);
    const Vec3 M = PropellerMissile::DiveMiddlePoint(H, far, O, R, offset);
    EXPECT_NEAR(reach(far, M), 2.6f, 1e-4f);
    // Never nearer the planet than 1.05 radii, whatever the throw.
    const Vec3 inward = PropellerMissile::DiveMiddlePoint(H, clear, O, R, Vec3(0.0f, 0.0f, 7.0f));
    EXPECT_GE(glm::length(inward - O), 1.05f * R - 1e-4f);
}

class MissileTest : public SpecialTest {
  protected:
    void SetUp() override {
        SpecialTest::SetUp();
        PropellerMissile::ConnectPlanet();
    }
    PropellerMissile* MakeMissile(const Vec3& at) {
        engine::Object* o = world->CreateObject("Missile");
        o->GetTransform().SetPosition(at);
        return o->AddComponent<PropellerMissile>();
    }
    static std::set<ColorZone*> OutermostFree(game::SphereLayer& layer) {
        std::set<ColorZone*> out;
        for (ColorZone* z : layer.colorZones)
            if (!z->Exploded) out.insert(z);
        return out;
    }
};

TEST_F(MissileTest, ThreeMissilesTakeThreeZonesOfTheOutermostLayerThenGoInward) {
    game::SphereLayer* inner = MakeZoneLayer(3.0f, {kRed, kBlue}, 6, 2);
    game::SphereLayer* outer = MakeZoneLayer(4.0f, {kRed, kBlue, kYellow}, 12, 3);
    ASSERT_GE(outer->colorZones.size(), 3u);
    // All but two of the outer zones are gone.
    for (std::size_t i = 2; i < outer->colorZones.size(); ++i) outer->colorZones[i]->Exploded = true;
    std::vector<PropellerMissile*> missiles;
    for (int i = 0; i < 3; ++i) {
        missiles.push_back(MakeMissile(Vec3(0.0f, -2.0f, -10.0f)));
        missiles.back()->Fly();
    }
    ColorZone* a = missiles[0]->targetColorZone.Get();
    ColorZone* b = missiles[1]->targetColorZone.Get();
    ColorZone* c = missiles[2]->targetColorZone.Get();
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->sphereLayer, outer);
    EXPECT_EQ(b->sphereLayer, outer);
    EXPECT_EQ(c->sphereLayer, inner);
    EXPECT_EQ(PropellerMissile::targetedColorZones.size(), 3u);
    // Nothing left anywhere: the next one pops at once, and without a pop sequence it goes.
    for (ColorZone* z : inner->colorZones) z->Exploded = true;
    PropellerMissile* late = MakeMissile(Vec3(0.0f, -2.0f, -10.0f));
    engine::Ref<engine::Object> lateObject(&late->GetObject());
    late->Fly();
    EXPECT_TRUE(late->isPopped);
    EXPECT_FALSE(late->IsFlying);
    EXPECT_EQ(PropellerMissile::launched, 4);  // the one that found nothing counts as sent off
    Steps(1);
    EXPECT_FALSE(lateObject.Get());
}

TEST_F(MissileTest, TheNearestVisibleZoneIsChosenAndBehindTheCameraAnyZoneOfTheLayer) {
    game::SphereLayer* layer = MakeZoneLayer(4.0f, {kRed, kBlue, kYellow}, 10, 7);
    PropellerMissile* m = MakeMissile(Vec3(0.0f));
    ColorZone* chosen = m->GetRandomColorZoneTarget();
    ASSERT_NE(chosen, nullptr);
    // Its bubbles face the camera at z = -20: the chosen zone has bubbles on the near side.
    bool near = false;
    for (const game::Bubble* bubble : chosen->Bubbles()) near = near || bubble->Position().z < 0.0f;
    EXPECT_TRUE(near);
    // A camera behind everything: every zone of the layer may be chosen, none is refused.
    camera->GetTransform().SetPosition(Vec3(0.0f, 0.0f, 20.0f));
    camera->GetTransform().SetEulerAngles(Vec3(0.0f, 0.0f, 0.0f));
    camera->GetTransform().SetPosition(Vec3(0.0f, 0.0f, 40.0f));
    std::set<ColorZone*> seen;
    for (int i = 0; i < 200; ++i) seen.insert(m->GetRandomColorZoneTarget());
    EXPECT_EQ(seen.size(), layer->colorZones.size());
}

TEST_F(MissileTest, EachSideCyclesThroughItsThreeSlots) {
    MakeZoneLayer(4.0f, {kRed, kBlue, kYellow, kGreen}, 30, 9);
    const Vec3 right = camera->GetTransform().Position() + Vec3(3.0f, 0.0f, 10.0f);
    const Vec3 left = camera->GetTransform().Position() + Vec3(-3.0f, 0.0f, 10.0f);
    std::vector<Vec3> slots;
    for (int i = 0; i < 4; ++i) {
        PropellerMissile* m = MakeMissile(right);
        m->Fly();
        slots.push_back(m->hoverOffset);
    }
    EXPECT_EQ(slots[0], PropellerMissile::RightSlots[0]);
    EXPECT_EQ(slots[1], PropellerMissile::RightSlots[1]);
    EXPECT_EQ(slots[2], PropellerMissile::RightSlots[2]);
    EXPECT_EQ(slots[3], PropellerMissile::RightSlots[0]);
    PropellerMissile* l = MakeMissile(left);
    l->Fly();
    EXPECT_EQ(l->hoverOffset, PropellerMissile::LeftSlots[0]);
    EXPECT_EQ(PropellerMissile::rightSideCount, 4);
    EXPECT_EQ(PropellerMissile::leftSideCount, 1);
}

TEST_F(MissileTest, ItRisesHoversDivesAndDestroysItsZone) {
    game::SphereLayer* layer = MakeZoneLayer(4.0f, {kRed, kBlue, kYellow}, 8, 4);
    PropellerMissile* m = MakeMissile(Vec3(2.0f, -3.0f, -8.0f));
    engine::Ref<engine::Object> object(&m->GetObject());
    world->FlushStarts();
    const float comboBefore = ColorZone::LastColorZoneHit;
    m->Fly();
    ColorZone* zone = m->targetColorZone.Get();
    ASSERT_NE(zone, nullptr);
    EXPECT_TRUE(m->IsFlying);
    EXPECT_TRUE(m->waitingForTarget);
    RunSeconds(0.75f);
    EXPECT_TRUE(m->isHovering);
    EXPECT_LT(glm::length(m->GetTransform().Position() - m->HoverPoint()), 0.5f);
    RunSeconds(0.3f);
    EXPECT_FALSE(m->waitingForTarget);
    EXPECT_FALSE(m->isHovering);
    EXPECT_GT(ColorZone::LastColorZoneHit, comboBefore);  // the dive starts the combo clock
    EXPECT_FALSE(zone->Exploded);
    RunSeconds(0.9f);
    EXPECT_TRUE(zone->Exploded);
    // Done with its zone: off the list, and gone (it has no hit sequence to wait for).
    EXPECT_TRUE(PropellerMissile::targetedColorZones.empty());
    EXPECT_FALSE(object.Get());
    (void)layer;
}

TEST_F(MissileTest, ATargetThatExplodesDuringTheFlightPopsItWhenTheDiveBegins) {
    MakeZoneLayer(4.0f, {kRed, kBlue, kYellow}, 8, 4);
    PropellerMissile* m = MakeMissile(Vec3(2.0f, -3.0f, -8.0f));
    engine::Ref<PropellerMissile> missile(m);
    world->FlushStarts();
    m->Fly();
    ColorZone* zone = m->targetColorZone.Get();
    ASSERT_NE(zone, nullptr);
    RunSeconds(0.4f);
    zone->DirectHit(zone->Bubbles()[0]->Position());
    RunSeconds(0.5f);
    ASSERT_TRUE(missile.Get());
    EXPECT_FALSE(missile->isPopped);  // nothing happens while it rises and hovers
    RunSeconds(0.2f);
    // Popped at the dive's first frame; with no pop sequence it goes at once.
    EXPECT_FALSE(missile.Get());
}

TEST_F(MissileTest, TheSharedStateStartsAfreshOnANewLevel) {
    MakeZoneLayer(4.0f, {kRed, kBlue, kYellow}, 8, 4);
    engine::Object* firstLevel = world->CreateObject("OldLevel");
    firstLevel->SetActive(false);
    firstLevel->AddComponent<game::Level>();
    PropellerMissile* m = MakeMissile(Vec3(2.0f, -3.0f, -8.0f));
    m->Fly();
    ASSERT_EQ(PropellerMissile::targetedColorZones.size(), 1u);
    ASSERT_EQ(PropellerMissile::leftSideCount + PropellerMissile::rightSideCount, 1);
    world->Destroy(firstLevel);
    engine::Object* next = world->CreateObject("NewLevel");
    next->SetActive(false);
    next->AddComponent<game::Level>();
    Steps(1);
    PropellerMissile* n = MakeMissile(Vec3(2.0f, -3.0f, -8.0f));
    n->Fly();
    // The old level's zone and slots are forgotten: the new missile starts the list and the slots.
    EXPECT_EQ(PropellerMissile::targetedColorZones.size(), 1u);
    EXPECT_EQ(n->hoverOffset, PropellerMissile::RightSlots[0]);
}

TEST_F(MissileTest, APropellerBubbleMakesNoMissileWhileSixFly) {
    game::SphereLayer* layer = MakeZoneLayer(4.0f, {kRed, kBlue}, 6, 2);
    Registry().propellerMissile = engine::Template("test.missile", [](engine::World& w) {
        engine::Object* o = w.CreateObject("Missile");
        o->AddComponent<PropellerMissile>();
        return o;
    });
    struct Row {
        int flying;
        bool makesOne;
    };
    for (const Row& r : {Row{5, true}, Row{6, false}}) {
        SCOPED_TRACE(r.flying);
        for (PropellerMissile* m : world->FindAll<PropellerMissile>(true)) world->Destroy(&m->GetObject());
        Steps(1);
        for (int i = 0; i < r.flying; ++i) MakeMissile(Vec3(0.0f, 0.0f, -30.0f - i));
        ASSERT_EQ(game::PropellerMissiles::CountInScene(*world), r.flying);
        game::Bubble* b = nullptr;
        for (game::Bubble& candidate : layer->AllBubbles())
            if (!candidate.FallState() && !candidate.IsPropeller()) {
                b = &candidate;
                break;
            }
        ASSERT_NE(b, nullptr);
        b->AddPropeller(nullptr);
        DropOne(*b, 0.0f);
        EXPECT_EQ(PropellerMissile::CountInScene(*world), r.flying + (r.makesOne ? 1 : 0));
    }
    EXPECT_EQ(game::PropellerMissiles::kMaxInScene, 6);
}

TEST_F(MissileTest, APropellerBubbleOnAPlanetWithNothingLeftMakesNone) {
    game::SphereLayer* layer = MakeZoneLayer(4.0f, {kRed}, 1);
    Registry().propellerMissile = engine::Template("test.missile", [](engine::World& w) {
        engine::Object* o = w.CreateObject("Missile");
        o->AddComponent<PropellerMissile>();
        return o;
    });
    game::Bubble& b = layer->AllBubbles()[0];
    b.AddPropeller(nullptr);
    layer->colorZones[0]->Exploded = true;
    DropOne(b, 0.0f);
    Steps(1);
    EXPECT_EQ(PropellerMissile::CountInScene(*world), 0);
}

}  // namespace
}  // namespace specialtest
