// The direct hit on a zone: the order and delays of its bubbles, the thinning of large zones, what
// the zone and its layer become, the zone-hit channel, the combo and the clean-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "HitTestSupport.h"
#include "engine/render/Material.h"

namespace hittest {
namespace {

using game::Bubble;
using game::ColorZone;
using game::SphereLayer;

using DirectHitTest = HitTest;

// The zone's bubbles, nearest the position first.
std::vector<Bubble*> ByDistance(const ColorZone& zone, const Vec3& from) {
    // Works on a copy, so the zone's own order is left alone. The sort is stable: bubbles at equal
    // distance keep the order they have in the zone, which the index-based checks below rely on.
    std::vector<Bubble*> order(zone.Bubbles().begin(), zone.Bubbles().end());
    std::stable_sort(order.begin(), order.end(), [&](const Bubble* a, const Bubble* b) {
        return glm::length(a->Position() - from) < glm::length(b->Position() - from);
    });
    return order;
}

TEST(DirectHitTiming, StepsAndThinningBySize) {
    struct Row {
        int n;
        float step;
        int thinning;
    };
    // The rows sit on both sides of each limit: 24 and 25, 49 and 50 for the delay step, 299 and
    // 300, 499 and 500, 999 and 1000, 1499 and 1500 for the thinning. A thinning of 0 lets all
    // bubbles fall; 5 makes one in five vanish, and smaller values thin more.
    const Row rows[] = {{1, 0.03f, 0},    {24, 0.03f, 0},  {25, 0.025f, 0},  {49, 0.025f, 0},
                        {50, 0.01f, 0},   {299, 0.01f, 0}, {300, 0.01f, 5},  {499, 0.01f, 5},
                        {500, 0.01f, 4},  {999, 0.01f, 4}, {1000, 0.01f, 3}, {1499, 0.01f, 3},
                        {1500, 0.01f, 2}, {4000, 0.01f, 2}};
    for (const Row& r : rows) {
        EXPECT_EQ(ColorZone::DropDelayStep(r.n), r.step) << r.n;
        EXPECT_EQ(ColorZone::ThinningStep(r.n), r.thinning) << r.n;
    }
}

TEST_F(DirectHitTest, EachBubbleWaitsAStepShorterThanTheOneBefore) {
    SphereLayer* layer = MakeZoneLayer(2.0f, {kRed}, 1);  // 64 bubbles: base step 0.01 s
    ColorZone& zone = *layer->colorZones[0];
    const Vec3 hit = zone.Bubbles()[7]->Position() + Vec3(0.1f, 0.0f, 0.0f);
    // Sorted before the hit, so the expected order does not depend on anything the hit changes.
    const std::vector<Bubble*> order = ByDistance(zone, hit);
    zone.DirectHit(hit);
    ASSERT_EQ(order.size(), 64u);
    for (std::size_t i = 0; i < order.size(); ++i) {
        // The step shrinks by a factor of 0.993 per bubble but not below a third of the base.
        // Bubble 0 has no delay, bubble 1 waits 0.01 * 0.993^2 = 0.00986 s, and bubble 63 waits 63
        // * 0.00638 = 0.402 s. The floor of 0.00333 would be reached near bubble 156, so it does
        // not act in this zone.
        const double step = std::max(0.01 * std::pow(0.993, static_cast<double>(i + 1)), 0.01 / 3.0);
        const double expected = static_cast<double>(i) * step;
        ASSERT_TRUE(order[i]->FallState());
        // The allowance has a fixed part for the zero delay and a part that grows with the value,
        // for rounding in single precision.
        EXPECT_NEAR(order[i]->FallState()->_dropDelay, expected, 1e-6 + expected * 1e-5) << i;
        EXPECT_TRUE(order[i]->FallState()->_effect);
        EXPECT_FALSE(order[i]->FallState()->_skipDrop);
    }
    // The nearest falls at once, the last after 1.1 times its delay.
    Steps(1);
    EXPECT_NE(order.front()->SceneObject(), nullptr);
    // About 0.442 s for the last bubble. One step has already run, so the wait below ends near
    // 0.422 s, just before the release, and the next 0.06 s carries it past.
    const float last = order.back()->FallState()->_dropDelay * 1.1f;
    RunSeconds(last - 0.04f);
    EXPECT_EQ(order.back()->SceneObject(), nullptr);
    EXPECT_TRUE(order.back()->IsWaiting());
    RunSeconds(0.06f);
    EXPECT_NE(order.back()->SceneObject(), nullptr);
    EXPECT_EQ(WaitingBubblesCount(layer), 0);
}

TEST_F(DirectHitTest, ZonesOfThreeHundredLetFourOfEveryFiveFall) {
    struct Row {
        float radius;
        int bubbles;
        int vanish;
    };
    // Two radii that give just enough and just too few bubbles for thinning. At 300 every fifth
    // one vanishes, 300 / 5 = 60, and 240 fall; at 299 all of them fall.
    const Row rows[] = {{4.322f, 300, 60}, {4.315f, 299, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.bubbles);
        SphereLayer* layer = MakeZoneLayer(r.radius, {kRed}, 1);
        ColorZone& zone = *layer->colorZones[0];
        ASSERT_EQ(static_cast<int>(zone.Bubbles().size()), r.bubbles);
        // The hit lies exactly on bubble 0, so that bubble comes first in the order. Index 0 is a
        // multiple of 5, which makes the struck bubble itself one of those that vanish.
        const Vec3 hit = zone.Bubbles()[0]->Position();
        const std::vector<Bubble*> order = ByDistance(zone, hit);
        zone.DirectHit(hit);
        int skipped = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            const bool skip = order[i]->FallState()->_skipDrop;
            skipped += skip ? 1 : 0;
            if (r.vanish > 0) {
                EXPECT_EQ(skip, i % 5 == 0) << i;
            }
        }
        EXPECT_EQ(skipped, r.vanish);
        EXPECT_EQ(WaitingBubblesCount(layer), r.bubbles) << "every one shows until its turn";
        // Long enough for the last bubble: at index 299 the step is at its floor, so the delay is
        // 299 * 0.00333 = 0.997 s and the release comes at 1.1 times that, about 1.10 s.
        RunSeconds(1.5f);
        EXPECT_EQ(Realized(*layer), r.bubbles - r.vanish) << "the vanishing ones never become bodies";
        EXPECT_EQ(WaitingBubblesCount(layer), 0);
        world->Destroy(&layer->GetObject());
        Steps(1);
    }
}

TEST_F(DirectHitTest, ThePoppedZoneLeavesItsLayer) {
    Objects hits(Registry().onColorZoneHit);
    SphereLayer* layer = MakeZoneLayer(3.0f, {kRed, kBlue}, 6, 3);
    ASSERT_GE(layer->colorZones.size(), 2u);
    // Refers to the zone itself, not to its slot in the list. It stays usable after the hit,
    // although the layer no longer lists the zone.
    ColorZone& zone = *layer->colorZones[0];
    const std::size_t zones = layer->colorZones.size();
    const Vec3 hit = zone.Bubbles()[0]->Position();
    zone.DirectHit(hit);
    EXPECT_TRUE(zone.Exploded);
    EXPECT_EQ(zone.DirectHitPosition, hit);
    EXPECT_FALSE(zone._merged->ActiveSelf()) << "its merged meshes are hidden";
    EXPECT_EQ(layer->colorZones.size(), zones - 1);
    // With at least two zones at the start, one pop leaves the layer in between: no longer intact
    // and not yet completed.
    EXPECT_FALSE(layer->Completed());
    EXPECT_FALSE(layer->IsIntact());
    ASSERT_EQ(hits.raised.size(), 1u);
    EXPECT_EQ(hits.raised[0], &zone.GetObject());
    EXPECT_EQ(log.Count("DIRECT HIT"), 1);
    // Hit again (a second ball in the same step, a missile): nothing more happens.
    zone.DirectHit(hit);
    // The log line is written before the zone notices that it has already exploded, so it is the
    // one trace a repeated hit leaves.
    EXPECT_EQ(log.Count("DIRECT HIT"), 2);
    EXPECT_EQ(hits.raised.size(), 1u);
    EXPECT_EQ(layer->colorZones.size(), zones - 1);
}

TEST_F(DirectHitTest, TheLastZoneCompletesTheLayer) {
    SphereLayer* layer = MakeZoneLayer(2.0f, {kRed}, 1);
    layer->colorZones[0]->DirectHit(layer->AllBubbles()[0].Position());
    EXPECT_TRUE(layer->colorZones.empty());
    EXPECT_TRUE(layer->Completed());
    EXPECT_EQ(log.Count("Layer Completed!"), 1);
}

TEST_F(DirectHitTest, QuickHitsMakeACombo) {
    Count combos(Registry().comboEvent);
    // Zones of the outer shell rest on the inner one: popping one leaves the others in place.
    game::Level* level = MakePlayedLevel(Shells(2, 4, {kRed, kBlue, kYellow, kGreen}, 11));
    // A copy of the list, because each hit removes a zone from the layer's own list and would
    // shift the indices used below.
    std::vector<ColorZone*> zones(level->GetSphereLayers()[1]->colorZones);
    ASSERT_GE(zones.size(), 3u);
    EXPECT_EQ(ColorZone::LastColorZoneHit, 0.0f) << "reset when the level was created";
    EXPECT_EQ(ColorZone::ComboCount, 0);
    // The stored hit time is still 0 here, which means no hit so far. The first hit comes a few
    // steps later and must not be taken for a quick follow-up to it.
    Steps(5);
    zones[0]->DirectHit(zones[0]->Bubbles()[0]->Position());
    EXPECT_EQ(ColorZone::ComboCount, 0) << "the first hit of a level is no combo";
    EXPECT_FLOAT_EQ(ColorZone::LastColorZoneHit, engine::Time::Now());
    RunSeconds(1.0f);  // within the configuration's 2 s
    zones[1]->DirectHit(zones[1]->Bubbles()[0]->Position());
    EXPECT_EQ(ColorZone::ComboCount, 1);
    EXPECT_EQ(combos.n, 1);
    // Counted from the second hit, 2.1 s is past the 2 s limit, so the third hit sets the combo
    // back to 0 and raises no event.
    RunSeconds(2.1f);
    zones[2]->DirectHit(zones[2]->Bubbles()[0]->Position());
    EXPECT_EQ(ColorZone::ComboCount, 0);
    EXPECT_EQ(combos.n, 1);
}

TEST_F(DirectHitTest, AGivenMaterialShowsOnTheBubblesUntilTheyDrop) {
    SphereLayer* layer = MakeZoneLayer(2.0f, {kRed}, 1);
    ColorZone& zone = *layer->colorZones[0];
    auto special = engine::Material::Create(engine::ShaderKind::Unlit);
    zone.DirectHit(zone.Bubbles()[0]->Position(), special);
    for (const Bubble* b : zone.Bubbles()) {
        ASSERT_TRUE(b->FallState());
        EXPECT_TRUE(b->FallState()->hasSpecialMaterial);
        // Compared by pointer: the bubbles share the given material and do not get copies of it.
        EXPECT_EQ(b->FallState()->_specialMaterial, special);
    }
}

TEST_F(DirectHitTest, WhatIsLeftOfTheBubblesGoesAfterTwentyFiveSeconds) {
    SphereLayer* layer = MakeZoneLayer(2.0f, {kRed}, 1);
    ColorZone& zone = *layer->colorZones[0];
    zone.DirectHit(zone.Bubbles()[0]->Position());
    // All 64 bubbles are released by then; the last one leaves after about 0.44 s. The bubble
    // picked below therefore has a body to hold.
    RunSeconds(1.0f);
    // One of them lies still on something and never falls far enough to be removed.
    Bubble& resting = *zone.Bubbles()[5];
    ASSERT_NE(resting.FallState()->rb.Get(), nullptr);
    // Without gravity and moved by nothing, the bubble stays above the height at which falling
    // ones are removed, so just the timed clean-up can end it.
    resting.FallState()->rb->SetUseGravity(false);
    resting.FallState()->rb->SetKinematic(true);
    // This reaches about 24 s after the hit, still before the limit; the next 1.5 s crosses it at
    // 25.
    RunSeconds(23.0f);
    EXPECT_TRUE(resting.Exists());
    RunSeconds(1.5f);
    EXPECT_FALSE(resting.Exists());
    EXPECT_NE(resting.SceneObject(), nullptr) << "its scene object is left where it is";
    EXPECT_EQ(falling->GetActiveBubblesCount(), 0);
    for (const Bubble* b : zone.Bubbles()) EXPECT_FALSE(b->Exists());
}

}  // namespace
}  // namespace hittest
