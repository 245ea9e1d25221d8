// The level: configuration and seeding, colours, the build from the inside out, the prepared numbers
// (core activation, satellite shots, propellers, rocks), occlusion, completion, the hit-effect pool,
// the intro and the rotation, and that the shared configuration is never written.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "PlanetTestSupport.h"
#include "engine/tween/Tweens.h"
#include "game/planet/LevelBuildReport.h"
#include "game/planet/LevelConfigChoice.h"
#include "game/planet/MergedMeshWriter.h"

namespace planettest {
namespace {

using engine::Vec3;
using game::ColorZone;
using game::Level;
using game::LevelConfig;
using game::SphereLayer;

// Builds whole levels and checks what the build leaves behind and how the level then behaves frame
// by frame. A test sets the level index and, where needed, puts a configuration from HandMade into
// the first world's override list; both must happen before MakeLevel, which does the build.
// HandMade sets no palette, so such a level has to draw one from the world. Since generation is
// seeded, several tests make the same choice or the same draws again and compare the results. The
// rest run frames to follow occlusion, completion, effects, intro and rotation.
std::shared_ptr<LevelConfig> HandMade(int layers, int startRadius, int seed = 5) {
    auto c = std::make_shared<LevelConfig>();
    c->layers = layers;
    c->startRadius = startRadius;
    c->minSeeds = 4;
    c->maxSeeds = 9;
    c->randomSeed = seed;
    return c;
}

TEST(LevelNumbers, CoreActivationHits) {
    struct Row {
        int zones;
        bool noStar;
        game::PatternType pattern;
        int hits;
    };
    // The rows pin both ends and the middle: Voronoi gives 5 for 0, 10 and 12 zones, 7 for 16 and
    // 10 for 40, while striped gives 6 at 13, 16 and 40 alike. With noStar set the answer is -1,
    // whatever the 40 zones would have given.
    const Row rows[] = {
        {10, false, game::PatternType::Voronoi, 5}, {40, false, game::PatternType::Voronoi, 10},
        {40, false, game::PatternType::Striped, 6}, {40, true, game::PatternType::Voronoi, -1},
        {0, false, game::PatternType::Voronoi, 5},  {16, false, game::PatternType::Voronoi, 7},
        {16, false, game::PatternType::Striped, 6}, {13, false, game::PatternType::Striped, 6},
        {12, false, game::PatternType::Voronoi, 5},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Level::CoreActivateHits(r.zones, r.noStar, r.pattern), r.hits)
            << r.zones << " " << r.noStar;
}

TEST(LevelNumbers, SatelliteShotsAndRocks) {
    // The values fit one and a half times the zones, rounded down, with a floor of 15: 4 zones
    // would give 6 and are lifted to 15, 10 give 15, and 11 give 16.5, so 16.
    EXPECT_EQ(Level::LastSatelliteShot(4), 15);
    EXPECT_EQ(Level::LastSatelliteShot(10), 15);
    EXPECT_EQ(Level::LastSatelliteShot(11), 16);
    // Halves round to the even neighbour.
    EXPECT_EQ(Level::RockZoneCount(0.25f, 10), 2);
    // 0.25 * 14 is 3.5 and goes up to 4, while the 2.5 of the line above goes down to 2. Rounding
    // halves up would give 3 there.
    EXPECT_EQ(Level::RockZoneCount(0.25f, 14), 4);
    EXPECT_EQ(Level::RockZoneCount(0.3f, 10), 3);
    EXPECT_EQ(Level::RockZoneCount(0.0f, 30), 0);
}

using LevelTest = PlanetTest;

TEST_F(LevelTest, BuildsTheLayersFromTheInsideOut) {
    manager->LevelIndex = 3;
    Level* level = MakeLevel();
    ASSERT_TRUE(level->IsReady);
    const LevelConfig& c = *level->LevelConfig;
    ASSERT_EQ(static_cast<int>(level->GetSphereLayers().size()), c.layers);
    // The planet is lifted with its size: 5 layers from radius 3, for example, stand at (5 + 3) *
    // 0.3 + 1 = 3.4.
    EXPECT_NEAR(level->GetTransform().Position().y,
                static_cast<float>(c.layers + c.startRadius) * 0.3f + 1.0f, 1e-5f);
    int bubbles = 0;
    for (int i = 0; i < c.layers; ++i) {
        SphereLayer* layer = level->GetSphereLayers()[static_cast<std::size_t>(i)];
        EXPECT_EQ(layer->radius, static_cast<float>(c.startRadius + i));
        EXPECT_EQ(layer->GetObject().name, "Layer " + std::to_string(i));
        // Three physics layers are shared in turn, so layers 0 and 3 both get SphereLayer1, and
        // layers next to each other never share one.
        EXPECT_EQ(engine::Physics::NameOfLayer(layer->GetObject().Layer()),
                  "SphereLayer" + std::to_string(i % 3 + 1));
        EXPECT_EQ(layer->coreLayer, i == 0);
        // Each layer points to the next one out, and the outermost points to nothing, so code
        // following this chain must expect null at its end.
        EXPECT_EQ(layer->outerSphereLayer,
                  i + 1 < c.layers ? level->GetSphereLayers()[static_cast<std::size_t>(i) + 1] : nullptr);
        EXPECT_EQ(layer->level, level);
        EXPECT_EQ(layer->colors, c.colorPalette->colors);
        for (ColorZone* zone : layer->colorZones) {
            EXPECT_TRUE(zone->IsCombined());
            EXPECT_EQ(zone->GetObject().Layer(), layer->GetObject().Layer());
            // Every zone but the core layer's rests on zones of the layer inside.
            if (i > 0)
                EXPECT_FALSE(zone->InnerLayerNeighborZones.Empty());
            else
                EXPECT_TRUE(zone->InnerLayerNeighborZones.Empty());
            EXPECT_EQ(zone->GetTransform().LocalScale(), Vec3(0.0f)) << "waiting for the intro";
        }
        bubbles += static_cast<int>(layer->AllBubbles().size());
    }
    EXPECT_EQ(level->NumberOfBubbles(), bubbles);
    // The radius is the outermost layer's. Layer 0 already has startRadius, hence the -1: 5 layers
    // from 3 end at 7.
    EXPECT_EQ(level->Radius(), static_cast<float>(c.startRadius + c.layers - 1));
    EXPECT_TRUE(log.Contains("Time to BUILD LEVEL: "));
    EXPECT_GT(level->LastBuildSeconds(), 0.0);
}

// The level's build writes the merged meshes on the side; when it is done every mesh is complete and
// exactly what writing each chunk at once gives (the hidden inner layers' meshes once they are shown).
TEST_F(LevelTest, TheMergedMeshesAreCompleteWhenTheBuildIsDone) {
    auto& w = config->worlds[0];
    // The override list is looked up by level index, so a single entry serves level 0. Five layers
    // are enough for the inner ones to be hidden and leave their meshes pending.
    w.overrideLevels.assign(1, HandMade(5, 3, 11));
    manager->LevelIndex = 0;
    Level* level = MakeLevel();
    ASSERT_EQ(level->GetSphereLayers().size(), 5u);
    int written = 0;
    for (SphereLayer* layer : level->GetSphereLayers())
        for (ColorZone* zone : layer->colorZones) {
            ASSERT_TRUE(zone->IsCombined());
            // Zones of hidden layers still hold empty meshes at this point, so these must be
            // written before they can be compared.
            if (zone->HasPendingMeshes()) zone->WritePendingMeshes();
            engine::Object* merged = zone->_merged.Get();
            ASSERT_TRUE(merged);
            const auto renderers = merged->GetComponentsInChildren<engine::MeshRenderer>(true);
            const auto chunks = ColorZone::SplitIntoChunks(zone->Bubbles());
            ASSERT_EQ(renderers.size(), chunks.size());
            for (std::size_t i = 0; i < chunks.size(); ++i) {
                const engine::Mesh& mesh = *renderers[i]->GetMesh();
                const auto direct = game::MergedMeshWriter::Write(chunks[i]);
                EXPECT_EQ(mesh.positions, direct->positions);
                EXPECT_EQ(mesh.normals, direct->normals);
                EXPECT_EQ(mesh.indices, direct->indices);
                EXPECT_EQ(mesh.GetBounds().center, direct->GetBounds().center);
                EXPECT_EQ(mesh.GetBounds().extents, direct->GetBounds().extents);
                ++written;
            }
        }
    // Guards against loops that compared nothing: five layers with several zones each must give
    // more than five meshes.
    EXPECT_GT(written, 5);
    // A batch left open by the build would let later writes be put off, so it must be closed by
    // now.
    EXPECT_FALSE(game::MergedMeshWriter::InBatch());
}

TEST_F(LevelTest, AGeneratedLevelIsSeededWithItsIndices) {
    manager->LevelIndex = 3;
    Level* level = MakeLevel();
    // The same choice made again gives the same configuration.
    const auto choice = game::ChooseLevelConfig(3, 0, config->worlds[0], LevelConfig::LevelType::Normal);
    ASSERT_TRUE(choice.seed);
    // World 0 adds nothing to the seed, so level 3 seeds with plain 3. The replay in the hand-made
    // test writes the same sum as 2 + 100 * 0.
    EXPECT_EQ(*choice.seed, 3);
    EXPECT_EQ(level->LevelConfig->layers, choice.config->layers);
    EXPECT_EQ(level->LevelConfig->startRadius, choice.config->startRadius);
    EXPECT_EQ(level->LevelConfig->minSeeds, choice.config->minSeeds);
    EXPECT_EQ(level->LevelConfig->PatternType, choice.config->PatternType);
}

TEST_F(LevelTest, TheSameIndicesAlwaysBuildTheSamePlanet) {
    auto build = [&](int levelIndex) {
        manager->LevelIndex = levelIndex;
        Level* level = MakeLevel();
        // The report is taken while the level still stands, so that two builds can be compared
        // after their planets are gone.
        const auto report = game::LevelBuildReport::Of(*level);
        world->Destroy(&level->GetObject());
        // The core has no parent, so destroying the level's object does not take it along and it
        // has to be destroyed by itself.
        if (level->Core()) world->Destroy(&level->Core()->GetObject());
        Frame();
        return report;
    };
    for (int levelIndex : {0, 3, 9, 12}) {
        const auto a = build(levelIndex);
        const auto b = build(levelIndex);
        EXPECT_EQ(a.fingerprint, b.fingerprint) << levelIndex;
        EXPECT_EQ(a.totalZones, b.totalZones);
        EXPECT_EQ(a.totalBubbles, b.totalBubbles);
        ASSERT_EQ(a.layers.size(), b.layers.size());
        for (std::size_t i = 0; i < a.layers.size(); ++i)
            EXPECT_EQ(a.layers[i].rockZones, b.layers[i].rockZones);
    }
    // Without this a fingerprint that never changes would pass the checks above.
    EXPECT_NE(build(3).fingerprint, build(4).fingerprint);
}

TEST_F(LevelTest, AHandMadeLevelSeedsWithItsOwnSeedOrWithTheIndices) {
    auto makeOverride = [&](int seed) {
        auto c = HandMade(2, 3, seed);
        auto& w = config->worlds[0];
        // Entries 0 and 1 stay null so that the hand-made configuration lands at index 2, the
        // level being played.
        w.overrideLevels.assign(3, nullptr);
        w.overrideLevels[2] = c;
        manager->LevelIndex = 2;
        return c;
    };
    // Seed 7: the layer's seed count replays from a generator seeded with 7.
    for (int seed : {7, 0}) {
        makeOverride(seed);
        Level* level = MakeLevel();
        EXPECT_TRUE(log.Contains("TUTORIAL LEVEL CONFIG!!!"));
        // A seed above 0 is used as it is, while 0 means none was given and falls back to the
        // indices, here 2.
        engine::RandomGenerator replay(seed > 0 ? seed : 2 + 100 * 0);
        // Colours come from the world's one palette (one draw), then layer 0 (radius 3) draws twice.
        replay.Int(0, 1);
        // The result is thrown away, but the draw must still be made: each one moves the generator
        // on, and a missing or extra draw would shift all that follow.
        replay.Int(4, 9 + 3);
        // 3 / 2 is integer division and adds 1. A draw of 7 thus gives 8, which the next line caps
        // at twice the radius, 6.
        int s = replay.Int(2, 8) + 3 / 2;
        int expected = std::min(2 * 3, s);
        // This draw happens whatever the count is. In about one case in twenty it replaces the
        // count with 2.
        if (replay.Value() < 0.05f) expected = 2;
        EXPECT_EQ(level->GetSphereLayers()[0]->numberOfSeeds, expected) << "seed " << seed;
        EXPECT_LE(level->GetSphereLayers()[0]->numberOfSeeds, 6);
        world->Destroy(&level->GetObject());
        Frame();
    }
}

TEST_F(LevelTest, TheLevelWorksOnItsOwnCopyOfTheConfiguration) {
    // A hand-made level with no palette and a propeller chance, on a small planet: the level draws a
    // palette and zeroes the chance, both on its copy only.
    auto shared = HandMade(1, 2, 9);
    shared->propellerBubbleChance = 0.4f;
    config->worlds[0].overrideLevels = {shared};
    manager->LevelIndex = 0;
    Level* level = MakeLevel();
    EXPECT_TRUE(log.Contains("NULL COLOR PALETTE"));
    ASSERT_TRUE(level->LevelConfig->colorPalette);
    EXPECT_EQ(level->LevelConfig->propellerBubbleChance, 0.0f);
    EXPECT_FALSE(shared->colorPalette);
    EXPECT_EQ(shared->propellerBubbleChance, 0.4f);
    // The configuration belongs to the world and serves every later play of this level, so a level
    // writing into it would change the next build.
    EXPECT_NE(level->LevelConfig.get(), shared.get());
}

TEST_F(LevelTest, AutoPalettesDrawDistinctColoursFromOneSource) {
    auto source = std::make_shared<game::ColorPalette>();
    source->name = "master";
    // The eight colours all differ in red and blue, so two equal colours in a palette can only
    // mean that one entry was drawn twice.
    for (int i = 0; i < 8; ++i)
        source->colors.push_back(
            engine::Color(0.1f * static_cast<float>(i), 0.5f, 1.0f - 0.1f * static_cast<float>(i)));
    config->worlds[0].autoColorPalettes = {source};
    config->worlds[0].autoColorPaletteMinColors = 3;
    config->worlds[0].autoColorPaletteMaxColors = 4;
    for (int levelIndex = 1; levelIndex < 8; ++levelIndex) {
        manager->LevelIndex = levelIndex;
        Level* level = MakeLevel();
        const auto& colors = level->LevelConfig->colorPalette->colors;
        // Both limits are included: 3 and 4 colours are each allowed.
        EXPECT_GE(colors.size(), 3u);
        EXPECT_LE(colors.size(), 4u);
        for (std::size_t i = 0; i < colors.size(); ++i) {
            EXPECT_NE(std::find(source->colors.begin(), source->colors.end(), colors[i]),
                      source->colors.end());
            for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(colors[i] == colors[j]);
        }
        world->Destroy(&level->GetObject());
        Frame();
    }
}

TEST_F(LevelTest, AWorldWithoutPalettesSaysSoAndBuildsNoBubbles) {
    config->worlds[0].colorPalettes.clear();
    manager->LevelIndex = 3;
    Level* level = MakeLevel();
    EXPECT_TRUE(log.Contains("has neither auto colour palettes nor colour palettes"));
    EXPECT_TRUE(level->IsReady);
    EXPECT_EQ(level->NumberOfBubbles(), 0);
    // With no bubbles there is nothing left to clear, so the level counts as completed from the
    // start instead of waiting for hits that cannot come.
    EXPECT_TRUE(level->IsCompleted());
}

TEST_F(LevelTest, PreparesTheNumbersTheMatchNeeds) {
    auto c = HandMade(2, 5, 31);
    c->satellitesInLevel = 3;
    c->propellerBubbleChance = 1.0f;
    config->worlds[0].overrideLevels = {c};
    manager->LevelIndex = 0;
    Level* level = MakeLevel();
    const int zones = level->CalculateMinimumNumberOfBallsNeededToFinish();
    EXPECT_EQ(level->coreActivateHits, Level::CoreActivateHits(zones, false, game::PatternType::Voronoi));
    ASSERT_EQ(level->satelliteShots.size(), 3u);
    EXPECT_TRUE(std::is_sorted(level->satelliteShots.begin(), level->satelliteShots.end()));
    // Shots are counted from 1, and the last one allowed depends on the number of zones, so a
    // satellite cannot be due later than that.
    for (int shot : level->satelliteShots) {
        EXPECT_GE(shot, 1);
        EXPECT_LE(shot, Level::LastSatelliteShot(zones));
    }
    EXPECT_TRUE(log.Contains("satInLevel:3"));
    EXPECT_EQ(log.Count("SHOTS:"), 3);
    // Every Voronoi zone away from the poles takes a propeller at chance 1 (when the level is big enough).
    int expected = 0;
    for (SphereLayer* layer : level->GetSphereLayers())
        for (ColorZone* zone : layer->colorZones)
            if (zone->GetCenterBubble()->IsPropeller()) ++expected;
    // Small levels get no propellers even at chance 1: 4 zones give floor(6.0) = 6 and stay
    // without, while 5 give floor(7.5) = 7 and take them.
    EXPECT_EQ(level->propellerCount, static_cast<int>(std::floor(zones * 1.5)) <= 6 ? 0 : expected);
    EXPECT_EQ(level->Core()->GetTransform().Parent(), nullptr) << "the core does not turn with the planet";
}

TEST_F(LevelTest, ASeededPlayRedrawsTheSameSatelliteShotsEveryTime) {
    auto c = HandMade(2, 5, 31);
    c->satellitesInLevel = 6;
    config->worlds[0].overrideLevels = {c};
    manager->LevelIndex = 0;
    Level* level = MakeLevel();
    const int last = Level::LastSatelliteShot(level->CalculateMinimumNumberOfBallsNeededToFinish());
    level->RedrawSatelliteShots(12345);
    // A copy, because the next redraw overwrites the level's own list.
    const std::vector<int> first = level->satelliteShots;
    ASSERT_EQ(first.size(), 6u);
    EXPECT_TRUE(std::is_sorted(first.begin(), first.end()));
    for (int shot : first) {
        EXPECT_GE(shot, 1);
        EXPECT_LE(shot, last);
    }
    level->RedrawSatelliteShots(12345);
    EXPECT_EQ(level->satelliteShots, first);
    // Seeds near the top of the range wrap instead of overflowing.
    level->RedrawSatelliteShots(std::numeric_limits<int>::max());
    EXPECT_EQ(level->satelliteShots.size(), 6u);
}

TEST_F(LevelTest, TheCoreWaitsHiddenAtThePlanetsCentre) {
    manager->LevelIndex = 3;
    Level* level = MakeLevel();
    game::Core* core = level->Core();
    ASSERT_NE(core, nullptr);
    EXPECT_FALSE(core->GetObject().ActiveSelf());
    EXPECT_EQ(core->level, level);
    EXPECT_NEAR(glm::length(core->GetTransform().Position() - level->GetTransform().Position()), 0.0f, 1e-5f);
    // The core grows with the hole it sits in: a start radius of 3 gives 3 * 0.25 + 1.75 = 2.5.
    const float scale = static_cast<float>(level->LevelConfig->startRadius) * 0.25f + 1.75f;
    EXPECT_NEAR(core->GetTransform().LocalScale().x, scale, 1e-5f);
    int raised = 0;
    const auto id = game::Index::instance().coreHitEvent->AddListener([&] { ++raised; });
    core->Hit();
    // The second hit must change nothing: the event is raised for the first one only.
    core->Hit();
    EXPECT_TRUE(core->isHit());
    EXPECT_EQ(raised, 1);
    // The event channel is reached through a shared instance and the listener refers to the local
    // counter, so it has to be removed before that counter goes out of scope.
    game::Index::instance().coreHitEvent->RemoveListener(id);
}

TEST_F(LevelTest, InnerLayersHideBehindAnIntactShellThreeLayersOut) {
    auto c = HandMade(5, 2, 3);
    config->worlds[0].overrideLevels = {c};
    manager->LevelIndex = 0;
    Level* level = MakeLevel();
    const auto& layers = level->GetSphereLayers();
    ASSERT_EQ(layers.size(), 5u);
    // Layer i is hidden while layer i + 3 is whole. With five layers, 3 covers 0 and 4 covers 1,
    // while 2, 3 and 4 have no layer three steps out and stay visible.
    level->CheckOcclusion();
    EXPECT_FALSE(layers[0]->GetObject().ActiveSelf());
    EXPECT_FALSE(layers[1]->GetObject().ActiveSelf());
    for (int k : {2, 3, 4}) EXPECT_TRUE(layers[static_cast<std::size_t>(k)]->GetObject().ActiveSelf()) << k;
    // Break the shell outside layer 1: it shows, with its merged meshes written now.
    layers[4]->colorZones[0]->Exploded = true;
    level->CheckOcclusion();
    EXPECT_TRUE(layers[1]->GetObject().ActiveSelf());
    EXPECT_FALSE(layers[0]->GetObject().ActiveSelf());
    for (ColorZone* zone : layers[1]->colorZones) EXPECT_FALSE(zone->HasPendingMeshes());
    // Layer 0 depends on layer 3, which is still whole, so it stays hidden and its meshes stay
    // unwritten.
    for (ColorZone* zone : layers[0]->colorZones) EXPECT_TRUE(zone->HasPendingMeshes());
    // The check runs by itself every half second from the start.
    layers[4]->colorZones[0]->Exploded = false;
    // 40 frames of 1/60 second are about 0.67 seconds, enough for one of the half-second checks to
    // fall inside.
    for (int f = 0; f < 40; ++f) Frame();
    EXPECT_FALSE(layers[1]->GetObject().ActiveSelf());
}

TEST_F(LevelTest, CompletesOnceWhenNoLayerIsLeft) {
    int completed = 0;
    manager->onLevelComplete = std::make_shared<engine::EventChannel<>>();
    manager->onLevelComplete->AddListener([&] { ++completed; });
    manager->LevelIndex = 3;
    Level* level = MakeLevel();
    Frame();
    EXPECT_FALSE(level->IsCompleted());
    const auto& layers = level->GetSphereLayers();
    // Leaves the outermost layer standing. Writing i + 1 < size instead of i < size - 1 keeps the
    // unsigned arithmetic from wrapping if the list is empty.
    for (std::size_t i = 0; i + 1 < layers.size(); ++i) layers[i]->MarkCompleted();
    Frame();
    EXPECT_EQ(level->Radius(), layers.back()->radius);
    EXPECT_EQ(completed, 0);
    layers.back()->MarkCompleted();
    Frame();
    // The first frame notices that no layer is left and raises the event; the second shows that it
    // is not raised again.
    Frame();
    EXPECT_TRUE(level->IsCompleted());
    EXPECT_EQ(level->Radius(), 0.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(LevelTest, HitEffectsComeFromAPoolOf120InTurn) {
    manager->LevelIndex = 3;
    Level* level = MakeLevel();
    ASSERT_EQ(level->_ballHitEffectCache.size(), 120u);
    const engine::Object* first = level->_ballHitEffectCache.front().Get();
    for (const auto& e : level->_ballHitEffectCache) EXPECT_FALSE(e->ActiveSelf());
    for (int i = 0; i < 120; ++i) level->ShowHitEffect(Vec3(1, 2, 3), kRed);
    // Every use moves the front effect to the back, so after exactly 120 uses the order is the
    // original one again.
    EXPECT_EQ(level->_ballHitEffectCache.front().Get(), first);
    level->ShowHitEffect(Vec3(4, 5, 6), kRed);  // the 121st
    // With all 120 in use, the next call takes the longest-used effect again, moving it to the new
    // place instead of making a new object.
    EXPECT_EQ(level->_ballHitEffectCache.back().Get(), first);
    EXPECT_TRUE(first->ActiveSelf());
    EXPECT_EQ(first->GetTransform().Position(), Vec3(4, 5, 6));
    // Quiet for more than two seconds: at the next 120th frame the pool is switched off.
    for (int f = 0; f < 300; ++f) Frame();
    for (const auto& e : level->_ballHitEffectCache) EXPECT_FALSE(e->ActiveSelf());
}

TEST_F(LevelTest, TheIntroFliesTheZonesInThenTheRotationStarts) {
    manager->LevelIndex = 3;
    Level* level = MakeLevel();
    int zones = 0;
    for (SphereLayer* layer : level->GetSphereLayers()) zones += static_cast<int>(layer->colorZones.size());
    level->Show();
    EXPECT_TRUE(log.Contains("SHOW!"));
    EXPECT_EQ(level->GetObject().GetComponentInChildren<game::LevelRotationPattern>(), nullptr);
    // Zones start 0.04 seconds apart and each flies for 1.2 seconds, so the last one sets the
    // length: 11 zones take 10 * 0.04 + 1.2 = 1.6 seconds.
    const float intro = static_cast<float>(zones - 1) * 0.04f + 1.2f;
    for (float t = 0; t < intro + 0.2f; t += 1.0f / 60.0f) Frame();
    auto* pattern = level->GetObject().GetComponentInChildren<game::LevelRotationPattern>();
    ASSERT_NE(pattern, nullptr);
    EXPECT_TRUE(pattern->rotationTween.IsPlaying());
    EXPECT_EQ(pattern->GetObject().GetComponent<game::AuthoredRotation>(), nullptr)
        << "the description is spent";
    for (SphereLayer* layer : level->GetSphereLayers())
        for (ColorZone* zone : layer->colorZones) {
            EXPECT_NEAR(zone->GetTransform().LocalScale().x, 1.0f, 1e-5f);
            EXPECT_NEAR(glm::length(zone->GetTransform().LocalPosition()), 0.0f, 1e-4f);
        }
    // The planet turns until the core is hit, then stays where it is.
    const engine::Quat before = level->GetTransform().Rotation();
    Frame();
    // Shows that the planet really was turning before the hit; otherwise the standstill checked
    // below would prove nothing.
    EXPECT_GT(engine::math::Angle(before, level->GetTransform().Rotation()), 0.0f);
    for (int f = 0; f < 3; ++f) Frame();
    game::Index::instance().coreHitEvent->Raise();
    EXPECT_FALSE(pattern->rotationTween.IsPlaying());
    const engine::Quat stopped = level->GetTransform().Rotation();
    for (int f = 0; f < 10; ++f) Frame();
    EXPECT_LT(engine::math::Angle(stopped, level->GetTransform().Rotation()), 1e-4f);
}

TEST_F(LevelTest, WithoutTheIntroTheRotationStartsAtOnce) {
    engine::Dev::SetAuthoringEnvironment(true);
    engine::Object* o = world->CreateObject("Level");
    // The object is inactive while the component is added, so that playIntro can be changed before
    // the level starts and builds.
    o->SetActive(false);
    auto* level = o->AddComponent<Level>();
    level->playIntro = false;
    o->SetActive(true);
    // Runs the waiting starts now, so the level is built before Show is called.
    world->FlushStarts();
    level->Show();
    EXPECT_NE(level->GetObject().GetComponentInChildren<game::LevelRotationPattern>(), nullptr);
    for (SphereLayer* layer : level->GetSphereLayers())
        for (ColorZone* zone : layer->colorZones) EXPECT_EQ(zone->GetTransform().LocalScale(), Vec3(1.0f));
}

TEST_F(LevelTest, ARotationPatternNeedsItsLevelAndItsDescription) {
    // This pattern has its description but no level, and the second one below has a level but no
    // description. Either gap must be logged and leave the tween unstarted.
    engine::Object* o = world->Instantiate(RotationTemplate(Vec3(0, 90, 0), 1.0f));
    auto* pattern = o->GetComponent<game::LevelRotationPattern>();
    pattern->Setup();
    EXPECT_TRUE(log.Contains("Level is not assigned!"));
    EXPECT_FALSE(pattern->rotationTween.IsActive());

    engine::Object* bare = world->CreateObject("Bare");
    auto* lonely = bare->AddComponent<game::LevelRotationPattern>();
    lonely->level = MakeLevel();
    lonely->Setup();
    EXPECT_TRUE(log.Contains("has no rotation description"));
    EXPECT_FALSE(lonely->rotationTween.IsActive());
}

TEST_F(LevelTest, ACustomEaseCurveDrivesTheRotation) {
    engine::Object* target = world->CreateObject("Target");
    auto* level = target->AddComponent<Level>();
    target->SetActive(true);
    engine::Object* o = world->CreateObject("Rotation");
    auto* pattern = o->AddComponent<game::LevelRotationPattern>();
    game::RotationDescription& d = o->AddComponent<game::AuthoredRotation>()->description;
    d.endValue = Vec3(0, 90, 0);
    d.duration = 1.0f;
    d.rotateMode = engine::RotateMode::FastBeyond360;
    d.isRelative = true;
    // Holds still for the first half, then turns the whole way.
    d.easeCurve = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    pattern->level = level;
    pattern->Setup();
    // 24 frames are 0.4 seconds, still inside the flat first half of the curve, so a plain linear
    // ease would already have turned about 36 degrees.
    for (int f = 0; f < 24; ++f) Frame();
    EXPECT_LT(engine::math::Angle(target->GetTransform().Rotation(), engine::math::Identity()), 0.5f);
    // 64 frames in all are about 1.07 seconds, just past the duration of 1, so the full 90 degrees
    // must be reached.
    for (int f = 0; f < 40; ++f) Frame();
    EXPECT_LT(engine::math::Angle(target->GetTransform().Rotation(), engine::math::FromEuler(Vec3(0, 90, 0))),
              0.5f);
}

TEST_F(LevelTest, AShieldFitsAroundThePlanet) {
    auto c = HandMade(2, 4, 8);
    c->shieldTemplate =
        engine::Template("test.shield", [](engine::World& w) { return w.CreateObject("Shield"); });
    config->worlds[0].overrideLevels = {c};
    manager->LevelIndex = 0;
    Level::shieldExtraSize = [](const engine::Object&) { return 1.5f; };
    Level* level = MakeLevel();
    // The hook is static and would outlive this test. It is cleared before the first assertion, so
    // a failure cannot leave it set for other tests.
    Level::shieldExtraSize = nullptr;
    ASSERT_TRUE(level->HasShield);
    engine::Object* shield = level->Shield();
    ASSERT_NE(shield, nullptr);
    // The planet's radius is 4 + 2 - 1 = 5, so with the extra 1.5 the scale is 6.5 / 3.5714285,
    // about 1.82.
    EXPECT_NEAR(shield->GetTransform().LocalScale().x, (level->Radius() + 1.5f) / 3.5714285f, 1e-5f);
    EXPECT_EQ(shield->GetTransform().Position(), level->GetTransform().Position());
}

}  // namespace
}  // namespace planettest
