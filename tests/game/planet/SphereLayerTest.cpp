// Sphere layers: the bubble count, the spiral layout, the colour patterns, the zone search (checked
// against real physics colliders and against a brute-force grouping), neighbour zones, the inner-layer
// support about the planet's own centre, and the guard for a layer without colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <set>
#include <tuple>

#include "PlanetTestSupport.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace planettest {
namespace {

using engine::Color;
using engine::Vec3;
using game::Bubble;
using game::ColorZone;
using game::SphereLayer;

TEST(SphereLayerCount, MatchesTheTableOfRadii) {
    // The count grows with the square of the radius: 257 at radius 4 becomes 1028 at radius 8 and
    // 4113 at radius 16. Other tests here rely on these numbers, such as 144 bubbles for radius 3.
    const std::pair<float, int> table[] = {{2, 64},    {3, 144},   {4, 257},   {5, 401},
                                           {6, 578},   {7, 787},   {8, 1028},  {10, 1606},
                                           {12, 2313}, {14, 3149}, {16, 4113}, {17, 4643}};
    for (auto [radius, count] : table)
        EXPECT_EQ(SphereLayer::CalculateNumberOfBubbles(radius, 0.23f), count) << "radius " << radius;
}

using SphereLayerTest = PlanetTest;

TEST_F(SphereLayerTest, RunsAlongOneSpiralFromTheTopToTheBottom) {
    // A height other than zero makes the test fail if the layout leaves out the centre's position.
    const float h = 3.1f;
    SphereLayer* layer = MakeLayer(4.0f, {kRed, kBlue}, 5, game::PatternType::Voronoi, h);
    const auto& bubbles = layer->AllBubbles();
    ASSERT_EQ(bubbles.size(), 257u);
    const Vec3 first = bubbles.front().Position(), last = bubbles.back().Position();
    EXPECT_NEAR(first.x, 0.0f, 1e-5f);
    EXPECT_NEAR(first.y, 4.0f + h, 1e-5f);
    EXPECT_NEAR(first.z, 0.0f, 1e-5f);
    EXPECT_NEAR(last.x, 0.0f, 1e-5f);
    EXPECT_NEAR(last.y, -4.0f + h, 1e-5f);
    EXPECT_NEAR(last.z, 0.0f, 1e-5f);
    // Every bubble on the sphere around the layer's centre, heights falling along the spiral.
    for (std::size_t i = 0; i < bubbles.size(); ++i) {
        EXPECT_NEAR(glm::length(bubbles[i].Position() - Vec3(0, h, 0)), 4.0f, 1e-4f);
        if (i > 0) {
            // The drop between neighbours on the spiral is constant: 257 bubbles over a height of
            // 8 give 8 / 256 = 0.03125, far above float rounding, so a strict comparison holds.
            EXPECT_LT(bubbles[i].Position().y, bubbles[i - 1].Position().y);
        }
    }
}

// Every bubble of a Voronoi layer takes the colour of the seed nearest to its place in the world (its
// height included), the first of equally near seeds winning.
TEST_F(SphereLayerTest, VoronoiBubblesTakeTheNearestSeedsColour) {
    // A small and a large layer at different heights, so that neither the seed count nor the
    // offset is tied to one value.
    for (const auto& [radius, seeds, height] : {std::tuple{4.0f, 9, 3.1f}, std::tuple{11.0f, 30, 5.2f}}) {
        SphereLayer* layer =
            MakeLayer(radius, {kRed, kBlue, kYellow, kGreen}, seeds, game::PatternType::Voronoi, height);
        const auto& bubbles = layer->AllBubbles();
        ASSERT_EQ(layer->seeds.size(), static_cast<std::size_t>(seeds));
        const int n = static_cast<int>(bubbles.size());
        // The layout is worked out again instead of read from Position(), in float and in the same
        // form, because a bubble almost midway between two seeds could change sides through a
        // small rounding difference.
        for (int i = 0; i < n; ++i) {
            // The place as the layer lays it out.
            const float y = 1.0f - static_cast<float>(i) / static_cast<float>(n - 1) * 2.0f;
            // At the poles y is 1 or -1 and the ring shrinks to 0; rounding may push 1 - y * y
            // just below zero, which would turn the root into NaN without the clamp.
            const float ring = std::sqrt(std::max(0.0f, 1.0f - y * y));
            const float theta = static_cast<float>(i) * 2.3999631f;
            const Vec3 p(std::cos(theta) * ring * radius, y * radius + height,
                         std::sin(theta) * ring * radius);
            std::size_t best = 0;
            float bestDistance = std::numeric_limits<float>::infinity();
            for (std::size_t k = 0; k < layer->seeds.size(); ++k) {
                const Vec3 d = p - layer->seeds[k];
                // Squared distances order the seeds as the true distances would, so no root is
                // needed.
                const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
                if (distance < bestDistance) {
                    best = k;
                    bestDistance = distance;
                }
            }
            ASSERT_EQ(bubbles[static_cast<std::size_t>(i)].color, layer->seedColors[best])
                << "radius " << radius << " bubble " << i;
        }
    }
}

// With a single seed only one of the four palette colours can appear, so the flood from the first
// bubble takes the whole layer and no foreign bubble is left to give a neighbour zone.
TEST_F(SphereLayerTest, OneSeedMakesOneZoneOfItsColour) {
    SphereLayer* layer = MakeLayer(5.0f, {kRed, kBlue, kYellow, kGreen}, 1);
    ASSERT_EQ(layer->colorZones.size(), 1u);
    const Color seed = layer->seedColors.at(0);
    EXPECT_EQ(layer->colorZones[0]->color, seed);
    EXPECT_EQ(layer->colorZones[0]->Bubbles().size(), layer->AllBubbles().size());
    for (const Bubble& b : layer->AllBubbles()) EXPECT_EQ(b.color, seed);
    EXPECT_TRUE(layer->colorZones[0]->NeighborZones.Empty());
}

// Both ends of the range count: radii 5, 6 and 7 alternate, while 3, 4, 8 and 9 must come out
// exactly like a Voronoi layer built with the same arguments.
TEST_F(SphereLayerTest, SpiralLayersBetweenRadiusFiveAndSevenAlternateTwoColours) {
    for (float radius : {3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f}) {
        SCOPED_TRACE(radius);
        SphereLayer* spiral =
            MakeLayer(radius, {kRed, kBlue, kYellow, kGreen}, 9, game::PatternType::Spiral, 2, 11);
        SphereLayer* voronoi =
            MakeLayer(radius, {kRed, kBlue, kYellow, kGreen}, 9, game::PatternType::Voronoi, 2, 11);
        const auto& s = spiral->AllBubbles();
        const auto& v = voronoi->AllBubbles();
        ASSERT_EQ(s.size(), v.size());
        if (radius >= 5.0f && radius <= 7.0f) {
            // The first two bubbles set the expected pair, since the test does not fix which
            // palette colours are chosen. From there the parity of the index decides: 0 is a, 1 is
            // b, 2 is a again.
            const Color a = s[0].color, b = s[1].color;
            EXPECT_FALSE(a == b);
            for (std::size_t i = 0; i < s.size(); ++i) ASSERT_EQ(s[i].color, i % 2 == 0 ? a : b) << i;
        } else {
            for (std::size_t i = 0; i < s.size(); ++i) ASSERT_EQ(s[i].color, v[i].color) << i;
        }
    }
}

TEST_F(SphereLayerTest, StripesOfATwoColourPaletteAlternateInHorizontalBands) {
    SphereLayer* layer = MakeLayer(6.0f, {kRed, kBlue}, 7, game::PatternType::Striped, 2.5f);
    const auto& bubbles = layer->AllBubbles();
    // Walking down the spiral (heights fall), the colour changes only between bands, each change
    // swaps the two colours, and both are used.
    int changes = 0;
    // A colour is reduced to its red and blue channels, a pair that the set can order.
    std::set<std::pair<float, float>> used;
    for (std::size_t i = 1; i < bubbles.size(); ++i)
        if (!(bubbles[i].color == bubbles[i - 1].color)) ++changes;
    for (const Bubble& b : bubbles) used.insert({b.color.r, b.color.b});
    EXPECT_EQ(used.size(), 2u);
    EXPECT_GE(changes, 1);
    // Each band is a height range: no colour comes back at a height range it already left.
    std::vector<std::pair<float, bool>> byHeight;
    for (const Bubble& b : bubbles) byHeight.push_back({b.Position().y, b.color == kRed});
    // Sorting by height turns the spiral upside down but must keep every band in one piece. The
    // count of runs starts at 1 because the first bubble already opens one.
    std::sort(byHeight.begin(), byHeight.end());
    int runs = 1;
    for (std::size_t i = 1; i < byHeight.size(); ++i)
        if (byHeight[i].second != byHeight[i - 1].second) ++runs;
    // Two changes along the spiral, say red, blue, red, make three bands, and sorting by height
    // must give the same three runs. Bands that overlapped in height would break into more.
    EXPECT_EQ(runs, changes + 1);
}

// Every bubble of the layer gets a real sphere collider; the layer's answers must be the physics
// world's, in its order.
TEST_F(SphereLayerTest, NeighbourQueriesAnswerAsThePhysicsWorldDoes) {
    SphereLayer* layer = MakeLayer(6.0f, {kRed, kBlue, kYellow}, 8, game::PatternType::Voronoi, 2.8f);
    // The overlap below is masked to this physics layer. A collider that is not one of the test's
    // own would make indexOf.at throw.
    const int physicsLayer = engine::Physics::LayerByName("Bubble3");
    // Physics answers with colliders and the layer with bubbles; this map brings both to bubble
    // indices so that they can be compared.
    std::map<const engine::Collider*, int> indexOf;
    for (const Bubble& b : layer->AllBubbles()) {
        engine::Object* o = world->CreateObject("collider");
        o->SetLayer(physicsLayer);
        o->GetTransform().SetPosition(b.Position());
        auto* c = o->AddComponent<engine::SphereCollider>();
        c->SetRadius(layer->BubbleColliderRadius());
        indexOf[c] = b.Index();
    }
    std::vector<Bubble*> mine;
    engine::RandomGenerator random(3);
    for (int k = 0; k < 400; ++k) {
        const Bubble& b = layer->AllBubbles()[static_cast<std::size_t>(random.Int(0, 578))];
        // The second place is the bubble moved onto a sphere of radius 5 about the layer's centre,
        // as a query from a neighbouring layer would be. The top bubble at y = 8.8 goes to (8.8 -
        // 2.8) * 5 / 6 + 2.8 = 7.8. Leaving out the subtraction would scale about the world
        // origin.
        for (const Vec3 at :
             {b.Position(), (b.Position() - Vec3(0, 2.8f, 0)) * (5.0f / 6.0f) + Vec3(0, 2.8f, 0)}) {
            for (float radius : {0.25f, 1.1f}) {
                std::vector<int> physics;
                for (engine::Collider* c :
                     engine::Physics::SphereOverlap(at, radius, engine::LayerMask::Of(physicsLayer)))
                    physics.push_back(indexOf.at(c));
                layer->OverlapBubbles(at, radius, mine);
                std::vector<int> ours;
                for (const Bubble* m : mine) ours.push_back(m->Index());
                // Comparing vectors checks the order as well as the members, so a layer that finds
                // the right bubbles in another order fails.
                ASSERT_EQ(ours, physics) << "bubble " << b.Index() << " radius " << radius;
            }
        }
    }
}

// The zones are exactly the same-colour connected groups under the search's reach.
TEST_F(SphereLayerTest, ZonesAreTheConnectedGroupsOfOneColour) {
    SphereLayer* layer = MakeLayer(8.0f, {kRed, kBlue, kYellow}, 14, game::PatternType::Voronoi, 3.0f);
    const auto& bubbles = layer->AllBubbles();
    // Two bubbles are joined when the search sphere around one meets the collider sphere of the
    // other, so the distance that links them depends on both radii.
    const float reach = SphereLayer::kZoneSearchThreshold;
    const float collider = layer->BubbleColliderRadius();
    // A union-find over bubble indices: each bubble starts as its own root, and joining two groups
    // hangs one root under the other. It gives a grouping that owes nothing to the layer's own
    // flood.
    std::vector<int> parent(bubbles.size());
    std::iota(parent.begin(), parent.end(), 0);
    // The lambda needs std::function because it calls itself. It also shortens the chain as it
    // returns: with 5 under 3 and 3 under 1, find(5) leaves 5 directly under 1.
    std::function<int(int)> find = [&](int x) {
        return parent[static_cast<std::size_t>(x)] == x
                   ? x
                   : parent[static_cast<std::size_t>(x)] = find(parent[static_cast<std::size_t>(x)]);
    };
    // Visiting only pairs with j > i is enough, as joining i to j also joins j to i.
    for (std::size_t i = 0; i < bubbles.size(); ++i)
        for (std::size_t j = i + 1; j < bubbles.size(); ++j)
            if (bubbles[i].color == bubbles[j].color &&
                engine::geometry::SpheresOverlap(bubbles[i].Position(), reach, bubbles[j].Position(),
                                                 collider))
                parent[static_cast<std::size_t>(find(static_cast<int>(j)))] = find(static_cast<int>(i));
    std::set<int> groups;
    for (std::size_t i = 0; i < bubbles.size(); ++i) groups.insert(find(static_cast<int>(i)));
    // That each zone stays inside one group, as checked below, would still allow a group split
    // over two zones. Equal counts, together with the total at the end, rule that out.
    EXPECT_EQ(layer->colorZones.size(), groups.size());
    EXPECT_EQ(layer->_colorZonesFromStart, static_cast<int>(groups.size()));

    std::size_t total = 0;
    for (const ColorZone* zone : layer->colorZones) {
        // Fatal on purpose, because front() on an empty list is undefined.
        ASSERT_FALSE(zone->Bubbles().empty());
        total += zone->Bubbles().size();
        const int group = find(zone->Bubbles().front()->Index());
        for (const Bubble* b : zone->Bubbles()) {
            EXPECT_EQ(find(b->Index()), group);
            EXPECT_EQ(b->colorZone, zone);
            EXPECT_TRUE(b->isAssignedToZone);
            EXPECT_EQ(b->color, zone->color);
            EXPECT_TRUE(zone->InBubbleDictionary(*b));
            // Built bubbles carry no collider of their own; overlap questions go to the layer
            // instead.
            EXPECT_FALSE(b->HasCollider());
        }
        // The zone's first bubble is the one that started it: the first of the group on the spiral.
        int lowest = zone->Bubbles().front()->Index();
        // The search starts zones in spiral order, so the lowest index of a group must be the one
        // at the front of its list.
        for (const Bubble* b : zone->Bubbles()) lowest = std::min(lowest, b->Index());
        EXPECT_EQ(zone->Bubbles().front()->Index(), lowest);
    }
    // A bubble put in two zones would fail the colorZone check above, and a bubble in no zone
    // would leave this sum short.
    EXPECT_EQ(total, bubbles.size());
}

TEST_F(SphereLayerTest, NeighbourZonesTouchEachOtherAndNeverThemselves) {
    SphereLayer* layer =
        MakeLayer(7.0f, {kRed, kBlue, kYellow, kGreen}, 12, game::PatternType::Voronoi, 2.0f);
    // Without several zones the checks in the loop could pass with hardly anything to compare.
    ASSERT_GT(layer->colorZones.size(), 2u);
    for (ColorZone* zone : layer->colorZones) {
        EXPECT_FALSE(zone->NeighborZones.Contains(zone));
        // By the end of the build the list of neighbouring bubbles has been emptied; NeighborZones
        // holds the lasting result.
        EXPECT_TRUE(zone->bubblesinNeighboringZones.empty());
        EXPECT_NE(zone->GetObject().name.find("_nZ: " + std::to_string(zone->NeighborZones.Size())),
                  std::string::npos);
        for (const auto& other : zone->NeighborZones) {
            ASSERT_TRUE(other);
            EXPECT_TRUE(other->NeighborZones.Contains(zone)) << "touching works both ways";
            // Two touching zones of one colour cannot exist, since the flood would have run across
            // the contact and made them one.
            EXPECT_FALSE(other->color == zone->color);
        }
    }
}

TEST_F(SphereLayerTest, TheSearchListsTheForeignBubblesItMeets) {
    SphereLayer* layer = MakeLayer(5.0f, {kRed, kBlue}, 6);
    // A fresh search from an assigned bubble finds nothing; from a free one (cleared here) it floods.
    for (Bubble& b : layer->AllBubbles()) b.isAssignedToZone = false;
    Bubble& start = layer->AllBubbles().front();
    // The search marks each bubble it takes as assigned while it floods, which is why the flags
    // had to be cleared after the build that had already set them all.
    auto [group, touching] = layer->GetNeighborsPhysics(start, SphereLayer::kZoneSearchThreshold);
    ASSERT_FALSE(group.empty());
    EXPECT_EQ(group.front(), &start);
    for (const Bubble* b : group) {
        EXPECT_EQ(b->color, start.color);
        EXPECT_TRUE(b->isAssignedToZone);
    }
    for (const Bubble* b : touching) EXPECT_FALSE(b->color == start.color);
    // The first call has assigned the start bubble, so the same call now returns two empty lists.
    // This is what lets a build try every bubble in turn without making a zone twice.
    auto [again, none] = layer->GetNeighborsPhysics(start, SphereLayer::kZoneSearchThreshold);
    EXPECT_TRUE(again.empty());
    EXPECT_TRUE(none.empty());
}

// The zone search floods exactly as a search through the physics world's overlaps would: the same
// bubbles in the same order, and the same foreign bubbles met, in the same order and with repeats.
TEST_F(SphereLayerTest, TheSearchFloodsInThePhysicsWorldsOrder) {
    SphereLayer* layer = MakeLayer(9.0f, {kRed, kBlue, kYellow}, 16, game::PatternType::Voronoi, 4.4f);
    auto& bubbles = layer->AllBubbles();
    const float collider = layer->BubbleColliderRadius();
    const float threshold = SphereLayer::kZoneSearchThreshold;
    for (Bubble& b : bubbles) b.isAssignedToZone = false;
    // The reference search keeps its own flags, so neither search can influence the other. Both
    // must take the same bubbles for later starts to stay in step.
    std::vector<char> assigned(bubbles.size(), 0);
    int searches = 0;
    for (Bubble& start : bubbles) {
        if (assigned[static_cast<std::size_t>(start.Index())]) continue;
        // The search as the physics world would answer it: every collider in reach, in creation order.
        std::vector<int> group, touching;
        // The vector serves as a first-in, first-out queue that grows while it is read. That is
        // why the loop uses an index: push_back may move the storage and would invalidate
        // iterators.
        std::vector<int> queue{start.Index()};
        // A bubble is entered when it is queued, not when it is handled, so it is queued once
        // however many neighbours reach it. The start is entered in advance because its own
        // collider is within its reach.
        std::set<int> visited{start.Index()};
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const auto at = static_cast<std::size_t>(queue[head]);
            if (assigned[at]) continue;
            group.push_back(queue[head]);
            assigned[at] = 1;
            for (const Bubble& other : bubbles)
                if (engine::geometry::SpheresOverlap(bubbles[at].Position(), threshold, other.Position(),
                                                     collider)) {
                    // Foreign bubbles are not checked for repeats: a blue bubble within reach of
                    // three red ones is listed three times, and the layer's list must show the
                    // same three entries.
                    if (!(other.color == start.color))
                        touching.push_back(other.Index());
                    else if (visited.insert(other.Index()).second)
                        queue.push_back(other.Index());
                }
        }
        auto [found, met] = layer->GetNeighborsPhysics(start, threshold);
        std::vector<int> foundIndices, metIndices;
        for (const Bubble* b : found) foundIndices.push_back(b->Index());
        for (const Bubble* b : met) metIndices.push_back(b->Index());
        ASSERT_EQ(foundIndices, group) << "search from " << start.Index();
        ASSERT_EQ(metIndices, touching) << "search from " << start.Index();
        ++searches;
    }
    // Makes sure that several separate floods were compared, not just one large zone.
    EXPECT_GT(searches, 3);
}

// The planet's centre is the level's position, above the world origin: every zone of the outer layer,
// the polar ones included, finds the inner zones under it (projected about that centre).
TEST_F(SphereLayerTest, InnerLayerSupportIsFoundAboutThePlanetsCentre) {
    const float h = 5.0f;
    engine::Object* planet = world->CreateObject("Planet");
    planet->GetTransform().SetPosition(Vec3(0, h, 0));
    // The layers hang under the planet, so their centre follows its position at height 5 and not
    // the world origin.
    auto makeLayer = [&](float radius, int physics, int seeds) {
        engine::Object* o = world->CreateObject("Layer", &planet->GetTransform());
        o->SetLayer(engine::Physics::LayerByName(physics == 1 ? "SphereLayer1" : "SphereLayer2"));
        auto* layer = o->AddComponent<SphereLayer>();
        layer->radius = radius;
        layer->colors = {kRed, kBlue, kYellow};
        layer->numberOfSeeds = seeds;
        return layer;
    };
    engine::Random::Seed(21);
    SphereLayer* inner = makeLayer(4.0f, 1, 6);
    // The innermost layer is given no layer beneath it. It has to be generated before the outer
    // one, whose build looks up the zones already made here.
    inner->Generate(nullptr);
    SphereLayer* outer = makeLayer(5.0f, 2, 8);
    outer->Generate(inner);

    const Vec3 centre(0, h, 0);
    for (ColorZone* zone : outer->colorZones) {
        // Sets are used because only membership matters here; the order of the zones is compared
        // in the next test.
        std::set<const ColorZone*> expected;
        for (const Bubble* b : zone->Bubbles()) {
            // The top bubble at y = 10 is projected to 5 + 5 * 0.8 = 9, right on the inner layer's
            // top. Scaled about the world origin it would land at 8, a whole unit inside the inner
            // sphere.
            const Vec3 q = centre + (b->Position() - centre) * (4.0f / 5.0f);
            for (const Bubble& i : inner->AllBubbles())
                if (engine::geometry::SpheresOverlap(q, 0.25f, i.Position(), inner->BubbleColliderRadius()))
                    expected.insert(i.colorZone);
        }
        std::set<const ColorZone*> found;
        for (const auto& z : zone->InnerLayerNeighborZones) found.insert(z.Get());
        EXPECT_EQ(found, expected);
        EXPECT_FALSE(found.empty()) << "every zone lies over some inner zone";
        EXPECT_NE(zone->GetObject().name.find("_iZ: "), std::string::npos);
    }
    // The zone over the north pole in particular.
    const ColorZone* top = outer->AllBubbles().front().colorZone;
    EXPECT_FALSE(top->InnerLayerNeighborZones.Empty());
    EXPECT_TRUE(log.Contains("Time to find Inner Layer Neighbor Zones: "));
}

// The layer's build answers every bubble's inner-layer query in one sweep; a zone asked again later
// (each query on its own) finds the same zones in the same order.
TEST_F(SphereLayerTest, TheInnerLayerSearchGivesTheSameZonesAsOneQueryABubble) {
    const float h = 4.2f;
    engine::Object* planet = world->CreateObject("Planet");
    planet->GetTransform().SetPosition(Vec3(0, h, 0));
    auto makeLayer = [&](float radius, const char* physics, int seeds) {
        engine::Object* o = world->CreateObject("Layer", &planet->GetTransform());
        o->SetLayer(engine::Physics::LayerByName(physics));
        auto* layer = o->AddComponent<SphereLayer>();
        layer->radius = radius;
        layer->colors = {kRed, kBlue, kYellow, kGreen};
        layer->numberOfSeeds = seeds;
        return layer;
    };
    engine::Random::Seed(33);
    SphereLayer* inner = makeLayer(8.0f, "SphereLayer1", 16);
    inner->Generate(nullptr);
    SphereLayer* outer = makeLayer(9.0f, "SphereLayer2", 18);
    outer->Generate(inner);
    ASSERT_GT(outer->colorZones.size(), 4u);
    for (ColorZone* zone : outer->colorZones) {
        // The zones found during the build are copied before the list is cleared, as the second
        // search writes into the same list.
        std::vector<const ColorZone*> swept;
        for (const auto& z : zone->InnerLayerNeighborZones) swept.push_back(z.Get());
        // Without clearing, the list could still hold the build's answer, and the comparison would
        // not show what the single queries find.
        zone->InnerLayerNeighborZones.Clear();
        zone->FindInnerLayerNeighborZones(*inner, SphereLayer::kInnerLayerThreshold);
        std::vector<const ColorZone*> asked;
        for (const auto& z : zone->InnerLayerNeighborZones) asked.push_back(z.Get());
        // Order counts here: the sweep must list zones in the order in which the separate queries
        // first meet them.
        EXPECT_EQ(swept, asked);
        EXPECT_FALSE(asked.empty());
    }
}

TEST_F(SphereLayerTest, LogsItsTimingsAndCounts) {
    SphereLayer* layer = MakeLayer(3.0f, {kRed, kBlue}, 4);
    EXPECT_TRUE(log.Contains("Time to find neighbors: "));
    // The number follows the text with no space, so a layer of radius 3 logs "Distributed
    // Bubbles144".
    EXPECT_TRUE(log.Contains("Distributed Bubbles" + std::to_string(layer->AllBubbles().size())));
    EXPECT_TRUE(log.Contains("Neighbor checked"));
}

TEST_F(SphereLayerTest, IntactUntilAZoneIsLostOrHit) {
    SphereLayer* layer = MakeLayer(4.0f, {kRed, kBlue, kYellow}, 6);
    ASSERT_GT(layer->colorZones.size(), 1u);
    EXPECT_TRUE(layer->IsIntact());
    // Each kind of damage is set and then taken back, so that every false answer has a single
    // cause.
    layer->colorZones[0]->partiallyExploded = true;
    EXPECT_FALSE(layer->IsIntact());
    layer->colorZones[0]->partiallyExploded = false;
    layer->colorZones[1]->Exploded = true;
    EXPECT_FALSE(layer->IsIntact());
    layer->colorZones[1]->Exploded = false;
    // The list of zones is now shorter than the count recorded at the build, which alone is enough
    // to make the layer no longer intact.
    layer->colorZones.pop_back();
    EXPECT_FALSE(layer->IsIntact());
    // With a recorded count of 0 the shorter list is no longer taken as a loss.
    layer->_colorZonesFromStart = 0;
    EXPECT_TRUE(layer->IsIntact());
}

TEST_F(SphereLayerTest, TheLayersTriggerIsItsRadiusAndAHalfOnAKinematicBody) {
    SphereLayer* layer = MakeLayer(6.0f, {kRed, kBlue}, 5);
    ASSERT_TRUE(layer->collider);
    EXPECT_TRUE(layer->collider->IsTrigger());
    EXPECT_FLOAT_EQ(layer->collider->Radius(), 6.5f);
    auto* body = layer->GetObject().GetComponent<engine::RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->IsKinematic());
    // A rebuild replaces the trigger and starts from nothing.
    layer->radius = 4.0f;
    // The layer had 578 bubbles at radius 6. After the rebuild it must hold exactly the 257 of
    // radius 4, not the sum of both, and the trigger must shrink from 6.5 to 4.5.
    engine::Random::Seed(2);
    layer->Generate(nullptr);
    EXPECT_FLOAT_EQ(layer->collider->Radius(), 4.5f);
    EXPECT_EQ(layer->AllBubbles().size(), 257u);
}

TEST_F(SphereLayerTest, ALayerWithoutColoursStaysEmptyAndSaysSo) {
    SphereLayer* layer = MakeLayer(5.0f, {}, 4);
    EXPECT_TRUE(layer->AllBubbles().empty());
    EXPECT_TRUE(layer->colorZones.empty());
    // An empty layer still reports itself as completed, so code that waits for the build does not
    // wait forever.
    EXPECT_TRUE(layer->Completed());
    EXPECT_TRUE(log.Contains("no colours to build the layer with"));
}

TEST_F(SphereLayerTest, AStandaloneLayerBuildsAndMergesItselfWhenItStarts) {
    engine::Object* o = world->CreateObject("Standalone");
    o->SetLayer(engine::Physics::LayerByName("SphereLayer1"));
    auto* layer = o->AddComponent<SphereLayer>();
    layer->autoBuild = true;
    layer->radius = 3.0f;
    layer->colors = {kRed, kBlue};
    layer->numberOfSeeds = 3;
    // Nothing calls Generate here: the build runs from the component's start, so every setting has
    // to be in place before the starts are flushed.
    world->FlushStarts();
    EXPECT_EQ(layer->AllBubbles().size(), 144u);
    ASSERT_FALSE(layer->colorZones.empty());
    // The zones of a standalone layer must already be combined by then, with no further call from
    // outside.
    for (const ColorZone* zone : layer->colorZones) EXPECT_TRUE(zone->IsCombined());
}

}  // namespace
}  // namespace planettest
