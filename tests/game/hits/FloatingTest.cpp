// Zones that lose their hold: the floating checks (support from the inner layer and through
// same-layer neighbours, the core layer's small zones), the falling zone's release with its thinning
// when many bubbles are in the air, the layer's bookkeeping, and the bomb's partial release with the
// islands it cuts off.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "HitTestSupport.h"

namespace hittest {
namespace {

using game::Bubble;
using game::ColorZone;
using game::SphereLayer;

using FloatingTest = HitTest;

// Layers and zones wired by hand: no bubbles, only the neighbour sets the checks read.
struct WiredShells {
    engine::World& world;
    SphereLayer* inner = nullptr;
    SphereLayer* outer = nullptr;

    // Only the inner shell points to the other, which is the link a completed inner layer needs to
    // set off the outer layer's check. The inner one is also the core layer, so its own check is
    // limited by zone size.
    explicit WiredShells(engine::World& w) : world(w) {
        inner = MakeLayer("Inner");
        outer = MakeLayer("Outer");
        inner->outerSphereLayer = outer;
        inner->coreLayer = true;
    }
    SphereLayer* MakeLayer(const char* name) {
        engine::Object* o = world.CreateObject(name);
        return o->AddComponent<SphereLayer>();
    }
    // Ties the zone to its layer both ways and keeps the starting count equal to the list, so a
    // test may add as many zones as it likes before the first check. The neighbour sets stay
    // empty; each test fills in just the links it needs.
    ColorZone* Zone(SphereLayer* layer, const char* name) {
        engine::Object* o = world.CreateObject(name, &layer->GetTransform());
        auto* zone = o->AddComponent<ColorZone>();
        zone->sphereLayer = layer;
        layer->colorZones.push_back(zone);
        layer->_colorZonesFromStart = static_cast<int>(layer->colorZones.size());
        return zone;
    }
};

// Each row sets three Exploded flags on a fixed chain: the zone over its own inner zone, and a
// neighbour over another one. In the second row the zone's own support is gone, but the neighbour
// is whole and rests on a whole inner zone, so the zone holds; taking away either of those two
// makes it fall.
TEST_F(FloatingTest, AZoneHoldsWhileItOrASameLayerNeighbourRestsOnTheInnerLayer) {
    struct Row {
        bool ownInnerExploded, neighbourExploded, neighboursInnerExploded;
        bool falls;
    };
    const Row rows[] = {
        {false, true, true, false},   // resting on its own inner zone
        {true, false, false, false},  // held through its neighbour
        {true, false, true, true},    // the neighbour rests on nothing either
        {true, true, false, true},    // an exploded neighbour holds nothing
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message()
                     << r.ownInnerExploded << r.neighbourExploded << r.neighboursInnerExploded);
        WiredShells s(*world);
        ColorZone* below = s.Zone(s.inner, "Below");
        ColorZone* belowNeighbour = s.Zone(s.inner, "BelowNeighbour");
        ColorZone* zone = s.Zone(s.outer, "Zone");
        ColorZone* neighbour = s.Zone(s.outer, "Neighbour");
        // The links are added one way only, from the zone that asks to the zone that supports it,
        // because only `zone` is checked here.
        zone->InnerLayerNeighborZones.Add(below);
        zone->NeighborZones.Add(neighbour);
        neighbour->InnerLayerNeighborZones.Add(belowNeighbour);
        below->Exploded = r.ownInnerExploded;
        neighbour->Exploded = r.neighbourExploded;
        belowNeighbour->Exploded = r.neighboursInnerExploded;
        // Listens before the check and stops at the end of the row, so the count below belongs to
        // this row alone.
        Objects falls(Registry().onColorZoneIndirectHit);
        log.Clear();
        zone->CheckFloating();
        EXPECT_TRUE(log.Contains("Checking Floating for Zone: Zone"));
        // The flag is set within the check itself, while the event follows later, so other checks
        // made in between already see this zone as lost.
        EXPECT_EQ(zone->Exploded, r.falls);
        // The waits bracket the 0.4 s delay: the first ends short of it, and 0.36 s and 0.06 s
        // together reach at least 0.42 s, past it.
        RunSeconds(0.36f);
        EXPECT_TRUE(falls.raised.empty()) << "it falls 0.4 s after the check";
        RunSeconds(0.06f);
        EXPECT_EQ(falls.raised.size(), r.falls ? 1u : 0u);
        if (r.falls) {
            EXPECT_EQ(falls.raised[0], &zone->GetObject());
            // Once it falls, the zone is out of its layer's list, though its object is still there
            // to be compared with the one raised.
            EXPECT_EQ(std::count(s.outer->colorZones.begin(), s.outer->colorZones.end(), zone), 0);
        }
        // The next row builds shells and zones under the same names, so this pair is destroyed and
        // a frame run before it starts.
        world->Destroy(&s.inner->GetObject());
        world->Destroy(&s.outer->GetObject());
        Steps(1);
    }
}

// Two gates come before any zone is checked: the layer must have an exploded zone, and on the core
// layer the zone must be small. Neither Small nor Large has a neighbour, so whichever is checked
// has to fall.
TEST_F(FloatingTest, OnlyABrokenLayerIsCheckedAndOnTheCoreLayerOnlyItsSmallZones) {
    WiredShells s(*world);
    ColorZone* small = s.Zone(s.inner, "Small");
    ColorZone* large = s.Zone(s.inner, "Large");
    ColorZone* hit = s.Zone(s.inner, "Hit");
    // The positions are all alike, so the zones differ only in their number of bubbles: 7 is still
    // small and 8 is not, which fixes the limit from both sides.
    small->bubblePositions.assign(7, Vec3(0.0f));
    large->bubblePositions.assign(8, Vec3(0.0f));
    s.inner->CheckAllZonesForFloating();
    EXPECT_FALSE(log.Contains("Checking Floating")) << "an intact layer is not checked";
    // Marking one zone is enough to make the layer count as broken. The first call logged nothing,
    // so the lines looked for next must come from the second call.
    hit->Exploded = true;
    s.inner->CheckAllZonesForFloating();
    EXPECT_TRUE(log.Contains("Checking Floating for Zone: Small"));
    EXPECT_FALSE(log.Contains("Checking Floating for Zone: Large"));
    // Nothing lies under the core layer: its small zone falls, the large one never on its own.
    EXPECT_TRUE(small->Exploded);
    EXPECT_FALSE(large->Exploded);
}

// Follows one hit across two layers: the inner layer loses its last zone, completes, and has the
// outer layer check its zones, where Above finds its only support exploded.
TEST_F(FloatingTest, TheLastZoneOfALayerCompletesItAndTheOuterLayerChecksItsHold) {
    WiredShells s(*world);
    ColorZone* only = s.Zone(s.inner, "Only");
    ColorZone* above = s.Zone(s.outer, "Above");
    ColorZone* other = s.Zone(s.outer, "Other");
    other->Exploded = true;  // the outer layer is broken too
    above->InnerLayerNeighborZones.Add(only);
    // Set before the hit is reported, because the outer check that HitZone starts reads this flag
    // to decide whether Above still has support.
    only->Exploded = true;
    s.inner->HitZone(only);
    EXPECT_TRUE(s.inner->Completed());
    EXPECT_EQ(log.Count("Layer Completed!"), 1);
    EXPECT_TRUE(log.Contains("Checking Floating for Zone: Above"));
    EXPECT_TRUE(above->Exploded) << "nothing holds it any more";
    // Reporting the same zone again must not complete the layer a second time. The log is not
    // cleared, so the count covers both calls.
    s.inner->HitZone(only);
    EXPECT_EQ(log.Count("Layer Completed!"), 1) << "completed once";
}

// The thinning follows the count as it grows while the zone itself lets go. Starting from 495,
// bubble 3 still falls, but from 6 on every third stays. Starting from 995, 3 and 6 stay, and from
// 8 on it is every second, so 9 falls although it is a multiple of three.
TEST_F(FloatingTest, AFallingZoneLeavesEverySecondOrThirdBubbleWhenManyAreInTheAir) {
    struct Row {
        int inAir;
        std::set<int> stay;  // k, counted from 1 in the zone's order
    };
    const Row rows[] = {
        {0, {}},
        {495, {6, 9, 12, 15}},
        {995, {3, 6, 8, 10, 12, 14, 16}},
    };
    // A large layer used only as a supply of bubbles to register: they raise the manager's count
    // without being dropped. It is built once and shared by the rows.
    SphereLayer* crowd = MakeZoneLayer(8.0f, {kBlue}, 1);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.inAir);
        for (int i = 0; i < r.inAir; ++i)
            falling->RegisterBubble(crowd->AllBubbles()[static_cast<std::size_t>(i)]);
        // Also shows that the row before left nothing in the air; a leftover would shift the point
        // where thinning sets in.
        ASSERT_EQ(falling->GetActiveBubblesCount(), r.inAir);
        SphereLayer* layer = MakeZoneLayer(1.0f, {kRed}, 1);
        ColorZone& zone = *layer->colorZones[0];
        ASSERT_EQ(zone.Bubbles().size(), 16u);
        zone.CoverWithRock();
        // The references are taken before the hit, so that they can tell afterwards whether each
        // rock object is gone, whatever the bubble itself still points to.
        std::vector<engine::Ref<game::BubbleRock>> rocks;
        for (const Bubble* b : zone.Bubbles()) rocks.emplace_back(b->bubbleRock);
        zone.InDirectHit(0.0f, false, true);
        Steps(1);
        for (int k = 1; k <= 16; ++k) {
            const Bubble& b = *zone.Bubbles()[static_cast<std::size_t>(k - 1)];
            const bool stays = r.stay.count(k) > 0;
            // A bubble that was never released may have no fall state, which counts as not
            // dropped.
            const bool dropped = b.FallState() && b.FallState()->_dropActivated;
            EXPECT_EQ(dropped, !stays) << k;
            if (stays) {
                EXPECT_FALSE(b.ActiveSelf()) << "it stays hidden";
                EXPECT_TRUE(rocks[static_cast<std::size_t>(k - 1)].IsNone()) << "but loses its rock";
            }
        }
        for (int i = 0; i < r.inAir; ++i)
            falling->UnregisterBubble(crowd->AllBubbles()[static_cast<std::size_t>(i)]);
        // Those that fell leave the air with their scene objects.
        Steps(1);
        // Only bubbles with a scene object need this; the ones that stayed hidden may have none.
        // The count has to be back at zero for the next row.
        for (Bubble& b : layer->AllBubbles())
            if (engine::Object* o = b.SceneObject()) world->Destroy(o);
        world->Destroy(&layer->GetObject());
        Steps(2);
    }
}

// The hit marks the zone exploded at once, but for 0.3 s the merged mesh stays and no event is
// raised. Then the mesh is hidden, the event comes, and each bubble gets its own object with no
// further delay.
TEST_F(FloatingTest, AFallingZoneLetsAllItsBubblesGoAtOnce) {
    Objects falls(Registry().onColorZoneIndirectHit);
    SphereLayer* layer = MakeZoneLayer(2.0f, {kRed}, 1);
    ColorZone& zone = *layer->colorZones[0];
    Bubble& propeller = *zone.GetCenterBubble();
    engine::Object* decorationObject = world->CreateObject("Propeller");
    engine::Ref<engine::Object> decoration(decorationObject);
    propeller.AddPropeller(decorationObject);
    // Cleared first because the stamp is static and could still hold the time of an earlier hit.
    ColorZone::LastColorZoneHit = 0.0f;
    zone.InDirectHit(0.3f, false, false);
    EXPECT_TRUE(zone.Exploded);
    EXPECT_FLOAT_EQ(ColorZone::LastColorZoneHit, engine::Time::Now() + 0.3f) << "stamped in the future";
    // 0.28 s is still inside the 0.3 s delay; the 0.04 s that follow carry the clock to about 0.32
    // s, just past it.
    RunSeconds(0.28f);
    EXPECT_TRUE(falls.raised.empty());
    EXPECT_TRUE(zone._merged->ActiveSelf());
    RunSeconds(0.04f);
    ASSERT_EQ(falls.raised.size(), 1u);
    EXPECT_FALSE(zone._merged->ActiveSelf());
    EXPECT_TRUE(layer->Completed());
    EXPECT_FALSE(propeller.IsPropeller()) << "its decoration is taken off: it falls like the others";
    EXPECT_FALSE(decoration);
    Steps(1);
    EXPECT_EQ(Realized(*layer), static_cast<int>(zone.Bubbles().size()));
    for (const Bubble* b : zone.Bubbles()) {
        EXPECT_EQ(b->FallState()->_dropDelay, 0.0f);
        EXPECT_FALSE(b->FallState()->_effect);
    }
}

TEST_F(FloatingTest, ABombReleasesTheBubblesWithinItsReachAndPushesThemAway) {
    SphereLayer* layer = MakeZoneLayer(3.0f, {kRed}, 1);
    ColorZone& zone = *layer->colorZones[0];
    const std::size_t before = zone.Bubbles().size();
    const Vec3 blast = layer->AllBubbles()[40].Position();
    // Gathered before the blast, with the same distance rule, since the zone drops these bubbles
    // from its list during the call.
    std::vector<Bubble*> within;
    for (Bubble* b : zone.Bubbles())
        if (glm::length(b->Position() - blast) <= 1.3f) within.push_back(b);
    ASSERT_GE(within.size(), 4u);
    zone.EnableBubblesWithinRadius(blast, 1.3f);
    EXPECT_TRUE(log.Contains("ENABLE BUBBLES IN RADIUS"));
    EXPECT_TRUE(zone.partiallyExploded);
    EXPECT_FALSE(zone.Exploded);
    EXPECT_EQ(zone.Bubbles().size(), before - within.size()) << "the rest is merged anew";
    for (const Bubble* b : within) EXPECT_FALSE(zone.InBubbleDictionary(*b));
    Steps(1);
    for (const Bubble* b : within) ASSERT_NE(b->SceneObject(), nullptr);
    // Pushed 0.05 s after the blast: compare the step in which the push acts with the one before.
    Steps(2);
    // Taking the change over a single step keeps the speed gained earlier in the fall out of the
    // measure.
    std::vector<Vec3> v0;
    for (const Bubble* b : within) v0.push_back(b->FallState()->rb->Velocity());
    Steps(1);
    int pushed = 0;
    for (std::size_t i = 0; i < within.size(); ++i) {
        const Bubble& b = *within[i];
        const Vec3 away = b.SceneObject()->GetTransform().Position() - blast;
        const Vec3 dv = b.FallState()->rb->Velocity() - v0[i];
        // The bubble at the blast's centre has no clear direction away from it, and normalising a
        // near-zero vector gives nothing usable, so it is left out.
        if (glm::length(away) > 0.2f && glm::dot(dv, glm::normalize(away)) > 1.0f) ++pushed;
    }
    EXPECT_GE(pushed, static_cast<int>(within.size()) - 1) << "all but the one at the centre";
}

TEST_F(FloatingTest, ABlastThatReachesNothingChangesNothing) {
    SphereLayer* layer = MakeZoneLayer(3.0f, {kRed}, 1);
    ColorZone& zone = *layer->colorZones[0];
    zone.EnableBubblesWithinRadius(Vec3(0.0f, 40.0f, 0.0f), 1.0f);
    EXPECT_FALSE(zone.partiallyExploded);
    EXPECT_EQ(zone.Bubbles().size(), layer->AllBubbles().size());
}

// The limit for a cut-off piece lies between 20 and 21 bubbles. At 20 the rest is dropped too, the
// zone ends up empty, and it is reported on the direct-hit channel and completes its layer.
TEST_F(FloatingTest, PiecesOfTwentyCutOffByABombFallAndOfTwentyOneStay) {
    struct Row {
        int left;
        bool falls;
    };
    const Row rows[] = {{21, false}, {20, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.left);
        Objects hits(Registry().onColorZoneHit);
        SphereLayer* layer = MakeZoneLayer(3.0f, {kRed}, 1);
        ColorZone& zone = *layer->colorZones[0];
        // A blast from the bottom pole that spares only the top `left` bubbles (the first of the spiral).
        const auto& all = layer->AllBubbles();
        const Vec3 pole = all.back().Position();
        // The radius is set halfway between the last bubble to keep and the first to take. For 21
        // left, these are the bubbles at index 20 and 21; the assertion below makes sure the
        // distances are in that order.
        const float spared = glm::length(all[static_cast<std::size_t>(r.left - 1)].Position() - pole);
        const float reached = glm::length(all[static_cast<std::size_t>(r.left)].Position() - pole);
        ASSERT_LT(reached, spared);
        log.Clear();
        zone.EnableBubblesWithinRadius(pole, (spared + reached) / 2.0f);
        EXPECT_EQ(log.Count("DROPPING EXTRA!"), r.falls ? r.left : 0);
        EXPECT_EQ(static_cast<int>(zone.Bubbles().size()), r.falls ? 0 : r.left);
        EXPECT_EQ(zone.Exploded, r.falls) << "a zone emptied by a bomb counts as hit";
        EXPECT_EQ(hits.raised.size(), r.falls ? 1u : 0u);
        EXPECT_EQ(layer->Completed(), r.falls);
        world->Destroy(&layer->GetObject());
        Steps(1);
    }
}

TEST_F(FloatingTest, IslandsAreFoundThroughTheCellGrid) {
    SphereLayer* layer = MakeZoneLayer(3.0f, {kRed}, 1);
    ColorZone& zone = *layer->colorZones[0];
    for (int kept : {21, 20}) {
        // Stands for what a bomb would take: everything after the first `kept` bubbles, so those
        // form the one remaining piece.
        std::vector<Bubble*> removing(zone.Bubbles().begin() + kept, zone.Bubbles().end());
        log.Clear();
        const std::vector<Bubble*> dropped = zone.FindDropAndReturnIsolatedBubbles(2.0f, removing);
        EXPECT_EQ(static_cast<int>(dropped.size()), kept == 20 ? 20 : 0) << kept;
        EXPECT_EQ(log.Count("DROPPING EXTRA!"), static_cast<int>(dropped.size()));
        // A bubble missing from the list would give the end position and fail, so this also shows
        // that the search leaves the dropped bubbles in the zone's list.
        for (const Bubble* b : dropped)
            EXPECT_LT(std::find(zone.Bubbles().begin(), zone.Bubbles().end(), b) - zone.Bubbles().begin(),
                      kept);
    }
}

}  // namespace
}  // namespace hittest
