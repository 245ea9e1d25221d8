// The bomb's blast: its radius from the planet's size, which zones it reaches, the bubbles it
// releases and the rocks it breaks, and the shield-only blast.
#include <gtest/gtest.h>

#include "SpecialTestSupport.h"
#include "engine/core/Template.h"
#include "game/planet/BubbleRock.h"

namespace specialtest {
namespace {

using game::BombExplosion;
using game::Bubble;
using game::ColorZone;

// Between 15 and 20 the expected radius grows by 1.7858, about 0.357 per unit. Drawn on as a
// straight line, that meets 5 near a planet of 8.01 and 10 near 22.01, so the rows 8 and 22.1 sit
// just outside the slope and pin both limits.
TEST(BlastRadius, FollowsThePlanetWithinFiveAndTen) {
    struct Row {
        float planet, blast;
    };
    const Row rows[] = {{0.0f, 5.0f},     {4.0f, 5.0f},   {8.0f, 5.0f},  {15.0f, 7.4971f},
                        {20.0f, 9.2829f}, {22.1f, 10.0f}, {30.0f, 10.0f}};
    for (const Row& r : rows)
        EXPECT_NEAR(BombExplosion::RadiusForPlanet(r.planet), r.blast, 1e-3f) << r.planet;
}

// The middle case, 0.75 x 6 = 4.5, is also the distance of the furthest part that breaks in the
// shield test below, which is why that test waits just over 0.25 s before it looks.
TEST(BlastRadius, ShieldPartsShatterNearestFirstWithinHalfASecond) {
    EXPECT_FLOAT_EQ(BombExplosion::ShatterDelay(0.0f, 6.0f), 0.0f);
    EXPECT_FLOAT_EQ(BombExplosion::ShatterDelay(0.75f * 6.0f, 6.0f), 0.25f);
    EXPECT_FLOAT_EQ(BombExplosion::ShatterDelay(100.0f, 6.0f), 0.5f);
}

using BombTest = SpecialTest;

TEST_F(BombTest, ReleasesOnlyTheBubblesWithinTheRadius) {
    game::SphereLayer* layer = MakeZoneLayer(6.0f, {kRed, kBlue, kYellow}, 6);
    const Vec3 blast(0.0f, 0.0f, -6.3f);
    const float radius = 2.5f;
    std::vector<const Bubble*> inside, outside;
    // Sorted before the blast, while every bubble is still in its place; a bubble exactly on the
    // radius counts as inside.
    for (const Bubble& b : layer->AllBubbles())
        (glm::length(b.Position() - blast) <= radius ? inside : outside).push_back(&b);
    // With nothing inside, the loop over the released bubbles would pass without checking
    // anything.
    ASSERT_FALSE(inside.empty());
    auto* explosion = Make<BombExplosion>("Blast", blast);
    explosion->Explode(blast, radius);
    for (const Bubble* b : inside) EXPECT_TRUE(b->FallState() && b->FallState()->_dropActivated);
    // Outside the radius only the small pieces the blast cut off may fall.
    int outsideDropped = 0;
    // A bubble without a fall state has not been released, so null counts as staying.
    for (const Bubble* b : outside)
        if (b->FallState() && b->FallState()->_dropActivated) ++outsideDropped;
    EXPECT_LE(outsideDropped, static_cast<int>(layer->colorZones.size()) * ColorZone::kIslandMaxBubbles);
    // At least one bubble must stay; the limit above alone could let a blast pass that empties a
    // small layer.
    EXPECT_LT(outsideDropped + static_cast<int>(inside.size()), static_cast<int>(layer->AllBubbles().size()));
}

TEST_F(BombTest, AZoneWhoseBoxHoldsTheBlastIsInReach) {
    game::SphereLayer* layer = MakeZoneLayer(5.0f, {kRed}, 1);
    ColorZone& zone = *layer->colorZones[0];
    // The planet's centre: inside the zone's box, more than the radius from every bubble.
    EXPECT_TRUE(BombExplosion::IsWithinRadius(zone, Vec3(0.0f), 1.0f));
    // The sphere ends near z = -5, so this blast is about 25 away from it, far beyond a radius of
    // 5.
    EXPECT_FALSE(BombExplosion::IsWithinRadius(zone, Vec3(0.0f, 0.0f, -30.0f), 5.0f));
    auto* explosion = Make<BombExplosion>("Blast");
    explosion->Explode(Vec3(0.0f), 1.0f);
    // Reached, but no bubble lies within the radius: none is released.
    for (const Bubble& b : layer->AllBubbles()) EXPECT_FALSE(b.FallState() && b.FallState()->_dropActivated);
    // The same call returned true above, so only the flag can change the answer.
    zone.Exploded = true;
    EXPECT_FALSE(BombExplosion::IsWithinRadius(zone, Vec3(0.0f), 1.0f));
}

TEST_F(BombTest, RocksBreakFurtherOutOnlyInZonesTheBlastReaches) {
    game::SphereLayer* near = MakeZoneLayer(4.0f, {kRed}, 1);
    game::SphereLayer* far = MakeZoneLayer(4.0f, {kBlue}, 1);
    // The layer hangs under a parent, and moving that parent carries all its bubbles 40 units
    // away.
    far->GetTransform().Parent()->SetPosition(Vec3(40.0f, 0.0f, 0.0f));
    near->colorZones[0]->CoverWithRock();
    far->colorZones[0]->CoverWithRock();
    // The blast sits 0.2 outside the shell of radius 4, on the side of the near planet only.
    const Vec3 blast(0.0f, 0.0f, -4.2f);
    const float radius = 2.0f;
    auto* explosion = Make<BombExplosion>("Blast", blast);
    explosion->Explode(blast, radius);
    Steps(1);
    for (const Bubble& b : near->AllBubbles()) {
        const float d = glm::length(b.Position() - blast);
        // With a radius of 2, rocks between 2 and 2.5 must be gone and rocks beyond 2.61 must
        // remain. The narrow band between 2.5 and 2.61 is left unchecked, as are rocks inside the
        // radius.
        if (d > radius && d <= 1.25f * radius) {
            EXPECT_EQ(b.bubbleRock.Get(), nullptr) << "a rock at " << d << " stays";
        }
        if (d > 1.3f * radius + 0.01f) {
            EXPECT_NE(b.bubbleRock.Get(), nullptr) << "a rock at " << d << " breaks";
        }
    }
    for (const Bubble& b : far->AllBubbles()) EXPECT_NE(b.bubbleRock.Get(), nullptr);
}

TEST_F(BombTest, WithoutALevelTheBlastDoesNothing) {
    game::SphereLayer* layer = MakeZoneLayer(4.0f, {kRed}, 1);
    // Placed on a bubble, so that a blast of any radius would have reached at least this one.
    const Vec3 at = layer->AllBubbles()[0].Position();
    Make<BombExplosion>("Blast", at);
    Steps(2);
    for (const Bubble& b : layer->AllBubbles()) EXPECT_FALSE(b.FallState() && b.FallState()->_dropActivated);
}

TEST_F(BombTest, OnAPlanetTheRadiusComesFromItsSize) {
    game::Level* level = MakePlayedLevel(Shells(2, 8, {kRed, kBlue}));
    ASSERT_GT(level->Radius(), 0.0f);
    auto* explosion =
        Make<BombExplosion>("Blast", level->GetTransform().Position() + Vec3(0.0f, 0.0f, -9.0f));
    Steps(1);
    // Explode is not called here: the blast has to find the level and set its own radius within
    // the first step. The numbers behind the formula are covered by the BlastRadius tests.
    EXPECT_FLOAT_EQ(explosion->explosionRadius, BombExplosion::RadiusForPlanet(level->Radius()));
}

TEST_F(BombTest, AgainstAShieldOnlyNearPartsShatterAndNoBubbleMoves) {
    game::SphereLayer* layer = MakeZoneLayer(4.0f, {kRed}, 1);
    const Vec3 blast(0.0f, 0.0f, -4.5f);
    const float radius = 6.0f;
    struct Part {
        float distance;
        bool shatters;
        game::ShieldPart* part;
    };
    // With a blast radius of 6 the limit for parts is 0.75 x 6 = 4.5, so 4.5 and 4.6 lie on either
    // side of it.
    std::vector<Part> parts{{0.0f, true, nullptr},
                            {2.0f, true, nullptr},
                            {4.5f, true, nullptr},
                            {4.6f, false, nullptr},
                            {9.0f, false, nullptr}};
    for (Part& p : parts) p.part = Make<game::ShieldPart>("Part", blast + Vec3(p.distance, 0.0f, 0.0f));
    // Parts are destroyed during the test, which leaves the raw pointers in the table dangling; a
    // Ref reads as null instead.
    std::vector<engine::Ref<game::ShieldPart>> refs;
    for (Part& p : parts) refs.emplace_back(p.part);

    // As a shield part instantiates the bomb's effect: told before the blast first runs.
    game::BombExplosion::ConnectShieldParts();
    const engine::Template effect("test.blast", [](engine::World& w) {
        engine::Object* o = w.CreateObject("Blast");
        o->AddComponent<BombExplosion>();
        return o;
    });
    engine::Object* o = world->Instantiate(effect, blast);
    ASSERT_TRUE(game::ShieldPart::onBombHitEffect);
    game::ShieldPart::onBombHitEffect(*o);
    auto* explosion = o->GetComponent<BombExplosion>();
    EXPECT_TRUE(explosion->shieldHit);
    world->FlushStarts();  // no level: the blast does nothing by itself
    explosion->explosionRadius = radius;
    explosion->Explode(blast, radius);

    Steps(1);  // the part at distance 0 goes at once
    EXPECT_FALSE(refs[0].Get());
    EXPECT_TRUE(refs[2].Get());
    RunSeconds(0.26f);  // 4.5 = 0.75 x 6 waits 0.25 s
    for (std::size_t i = 0; i < parts.size(); ++i)
        EXPECT_EQ(!refs[i].Get(), parts[i].shatters) << parts[i].distance;
    // Half a second is the longest shatter delay, so a part at 4.6 that had been scheduled by
    // mistake would be gone by now.
    RunSeconds(0.5f);
    EXPECT_TRUE(refs[3].Get());
    // The nearest bubbles are only about 0.5 from the blast, well inside its radius of 6, so it is
    // the shield hit that keeps them in place.
    for (const Bubble& b : layer->AllBubbles()) EXPECT_FALSE(b.FallState() && b.FallState()->_dropActivated);
}

}  // namespace
}  // namespace specialtest
