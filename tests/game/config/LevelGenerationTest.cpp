// GenerateLevelParameters over many seeded levels: the size rules, the world adjustments and caps,
// patterns, satellites, shields, rotation, propellers, rocks, its diagnostic lines and its
// reproducibility.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/config/LevelConfig.h"
#include "game/config/WorldConfig.h"

namespace game {
namespace {

// The factory gives null because these tests create nothing from a template; they compare
// templates and read their names.
engine::Template NamedTemplate(const std::string& name) {
    return engine::Template(name, [](engine::World&) -> engine::Object* { return nullptr; });
}

class LevelGeneration : public ::testing::Test {
  protected:
    // The generator logs several lines per level and these tests generate thousands of levels.
    // LogCapture still sees the lines.
    void SetUp() override { engine::Log::SetStderr(false); }
    void TearDown() override { engine::Log::SetStderr(true); }

    // A world where nothing optional happens unless a test turns it on.
    static WorldConfig QuietWorld() {
        // Relies on the defaults of WorldConfig, where the optional chances are zero. The id is
        // set so that diagnostics can name the world.
        WorldConfig world;
        world.worldId = "w_test";
        return world;
    }

    // Seeds the shared generator the way a level does (level index + 100 × world index) unless a seed
    // is given, then generates a fresh configuration.
    static LevelConfig Generate(int levelIndex, int worldIndex, const WorldConfig& world, int seed = -1) {
        // 0 is a valid seed, so a negative number means that none was given. Level 17 of world 2
        // gets seed 217. Level 100 of world 0 and level 0 of world 1 share seed 100, but their
        // indices still lead them through different rules.
        engine::Random::Seed(seed >= 0 ? seed : levelIndex + 100 * worldIndex);
        LevelConfig config;
        config.GenerateLevelParameters(levelIndex, worldIndex, world);
        return config;
    }
};

TEST_F(LevelGeneration, FirstLevelOfAWorldIsBigAndThin) {
    const WorldConfig world = QuietWorld();
    // Within the allowed range, both layer counts have to occur at least once over the 900 levels.
    bool sawOne = false, sawTwo = false;
    for (int worldIndex = 0; worldIndex <= 2; ++worldIndex) {
        for (int seed = 0; seed < 300; ++seed) {
            // A new capture for each level, so that the lines checked below come from this one
            // generation.
            engine::LogCapture log;
            const LevelConfig c = Generate(0, worldIndex, world, seed);
            ASSERT_TRUE(c.layers == 1 || c.layers == 2) << c.layers;
            ASSERT_GE(c.startRadius, 7);
            // The upper end of the draw is not included: one layer allows radius 7 to 14, two
            // layers 7 to 13.
            ASSERT_LE(c.startRadius, 15 - c.layers);  // int(7, 16 - layers)
            ASSERT_TRUE(log.Contains("BIG THIN"));
            ASSERT_FALSE(log.Contains("EXTRA BIG!"));
            sawOne = sawOne || c.layers == 1;
            sawTwo = sawTwo || c.layers == 2;
        }
    }
    EXPECT_TRUE(sawOne && sawTwo);
}

TEST_F(LevelGeneration, ExtraBigLevelsFromIndexSevenOn) {
    const WorldConfig world = QuietWorld();
    struct Case {
        int levelIndex;
        bool extraBig;
        bool bigThin;
    };
    // 5 is a multiple of five but too low for extra big. 10 qualifies, 30 is a multiple of both
    // five and six and counts as extra big, and 12 is big and thin.
    const Case cases[] = {{5, false, false}, {10, true, false}, {30, true, false}, {12, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelIndex);
        for (int seed = 0; seed < 200; ++seed) {
            engine::LogCapture log;
            // World index 0 keeps the growth of the later worlds out of the ranges checked below.
            // Even seven layers from radius 8 add up to 15, under the outer limit of 17, so that
            // limit does not change these ranges either.
            const LevelConfig level = Generate(c.levelIndex, 0, world, seed);
            ASSERT_EQ(log.Contains("EXTRA BIG!"), c.extraBig);
            ASSERT_EQ(log.Contains("BIG THIN"), c.bigThin);
            if (c.extraBig) {
                // int(2, 7) + 1 layers (capped at six), radius int(4, 7) + 2.
                ASSERT_GE(level.layers, 3);
                ASSERT_LE(level.layers, 6);
                ASSERT_GE(level.startRadius, 6);
                ASSERT_LE(level.startRadius, 8);
            }
        }
    }
}

TEST_F(LevelGeneration, PlanetsStayWithinTheBoundsAndGrowFromTheFourthWorld) {
    const WorldConfig world = QuietWorld();
    // One sum of outer radii per world index, compared after the loop to show the growth.
    double outerSum[5] = {};
    for (int worldIndex = 0; worldIndex < 5; ++worldIndex) {
        for (int levelIndex = 0; levelIndex < 400; ++levelIndex) {
            const LevelConfig c = Generate(levelIndex, worldIndex, world);
            SCOPED_TRACE(::testing::Message() << "world " << worldIndex << " level " << levelIndex);
            ASSERT_GE(c.layers, 1);
            ASSERT_LE(c.layers, LevelConfig::kMaxLayers);
            ASSERT_GE(c.startRadius, 2);
            ASSERT_LE(c.startRadius + c.layers, LevelConfig::kMaxOuterRadius);
            // A planet that starts at radius 2 needs at least two layers, so a single layer is
            // allowed from radius 3 on.
            if (c.startRadius == 2) {
                ASSERT_GE(c.layers, 2);
            }
            outerSum[worldIndex] += c.startRadius + c.layers;
        }
    }
    // Step 4 adds up to two layers and two units of radius from world index 3 on.
    EXPECT_GT(outerSum[3], outerSum[2] + 400 * 1.0);
    EXPECT_GT(outerSum[4], outerSum[1] + 400 * 1.0);
}

TEST_F(LevelGeneration, SeedCountsFollowTheLevelIndex) {
    const WorldConfig world = QuietWorld();
    int surelyDoubled = 0, widestLateSpread = 0;
    for (int levelIndex = 0; levelIndex < 120; ++levelIndex) {
        // minSeeds = int(3, 15); maxSeeds = minSeeds + int(5, min(levelIndex / 3, 20) + 25); one draw in
        // ten doubles both.
        const int spreadLimit = std::min(levelIndex / 3, 20) + 24;
        for (int seed = 0; seed < 20; ++seed) {
            // Level indices stay below 1000, so each pair of seed and level gets a generator seed
            // of its own.
            const LevelConfig c = Generate(levelIndex, 1, world, 1000 * seed + levelIndex);
            const int spread = c.maxSeeds - c.minSeeds;
            const bool plain = c.minSeeds >= 3 && c.minSeeds <= 14 && spread >= 5 && spread <= spreadLimit;
            // Doubling both ends doubles the spread too: 5..17 with spread 12 becomes 10..34 with
            // spread 24. That result also fits the plain ranges, so a level can be both plain and
            // doubled.
            const bool doubled = c.minSeeds % 2 == 0 && spread % 2 == 0 && c.minSeeds / 2 >= 3 &&
                                 c.minSeeds / 2 <= 14 && spread / 2 >= 5 && spread / 2 <= spreadLimit;
            ASSERT_TRUE(plain || doubled)
                << "level " << levelIndex << " seeds " << c.minSeeds << ".." << c.maxSeeds;
            // Counts just the levels that cannot be plain, such as a minimum of 20. The bool adds
            // 0 or 1.
            surelyDoubled += doubled && !plain;
            if (plain && levelIndex >= 60) widestLateSpread = std::max(widestLateSpread, spread);
        }
    }
    // One in ten of the 2400 levels is about 240. Some of them also look plain and are not
    // counted, so the bound is set well below that.
    EXPECT_GT(surelyDoubled, 50);
    // 24 is the widest plain spread of the first three levels, so passing it shows that the limit
    // has moved with the level index.
    EXPECT_GT(widestLateSpread, 24);  // later levels spread their seeds wider
}

TEST_F(LevelGeneration, PatternChancesOfTheWorld) {
    WorldConfig world = QuietWorld();
    // The two chances are taken one after the other from a single draw, so each should keep its
    // own share of 0.2 and the second must not lose part of it to the first.
    world.spiralPatternChance = 0.2f;
    world.stripePatternChance = 0.2f;
    int spiral = 0, striped = 0, total = 0;
    for (int worldIndex = 0; worldIndex < 5; ++worldIndex) {
        for (int levelIndex = 0; levelIndex < 600; ++levelIndex) {
            const LevelConfig c = Generate(levelIndex, worldIndex, world);
            spiral += c.PatternType == PatternType::Spiral;
            striped += c.PatternType == PatternType::Striped;
            ++total;
        }
    }
    // 3000 levels should give about 600 of each pattern, and 510 to 690 are accepted. The seeds
    // are fixed, so the counts do not change from run to run.
    EXPECT_NEAR(spiral / double(total), 0.2, 0.03);
    EXPECT_NEAR(striped / double(total), 0.2, 0.03);
}

TEST_F(LevelGeneration, StripedLevelsHaveAtMostThreeLayers) {
    WorldConfig striped = QuietWorld();
    // A chance of 1 covers the whole range of the draw, so each level here is striped.
    striped.stripePatternChance = 1.0f;
    const WorldConfig plain = QuietWorld();
    bool plainHadMore = false;
    for (int worldIndex = 0; worldIndex < 5; ++worldIndex) {
        for (int levelIndex = 0; levelIndex < 200; ++levelIndex) {
            const LevelConfig s = Generate(levelIndex, worldIndex, striped);
            ASSERT_EQ(s.PatternType, PatternType::Striped);
            ASSERT_LE(s.layers, LevelConfig::kMaxStripedLayers)
                << "world " << worldIndex << " level " << levelIndex;
            // The same seed and indices without stripes. These levels show that more than three
            // layers do occur, without which the limit above would prove nothing.
            const LevelConfig p = Generate(levelIndex, worldIndex, plain);
            ASSERT_EQ(p.PatternType, PatternType::Voronoi);
            plainHadMore = plainHadMore || p.layers > LevelConfig::kMaxStripedLayers;
        }
    }
    EXPECT_TRUE(plainHadMore);
}

TEST_F(LevelGeneration, RocksOnlyOnPlanetsStartingAtRadiusSevenOrLess) {
    WorldConfig world = QuietWorld();
    // With a chance of 1, the start radius alone decides whether a level gets rocks.
    world.rockLevelChance = 1.0f;
    int small = 0, large = 0, heavy = 0;
    for (int worldIndex = 0; worldIndex < 5; ++worldIndex) {
        for (int levelIndex = 0; levelIndex < 300; ++levelIndex) {
            const LevelConfig c = Generate(levelIndex, worldIndex, world);
            SCOPED_TRACE(::testing::Message() << "world " << worldIndex << " level " << levelIndex);
            // Both branches are counted, so the test cannot pass with one of them never reached.
            if (c.startRadius >= 8) {
                ASSERT_EQ(c.rockZoneChance, 0.0f);
                ++large;
            } else {
                ASSERT_GE(c.rockZoneChance, 0.1f);
                ASSERT_LE(c.rockZoneChance, 0.7f);
                ++small;
                // Values above 0.3 belong to the heavy range. The check after the loop accepts a
                // share of 20 to 32 per cent of the rocky levels.
                heavy += c.rockZoneChance > 0.3f;
            }
        }
    }
    EXPECT_GT(small, 0);
    EXPECT_GT(large, 0);
    // About a quarter of rocky levels get the heavy range.
    EXPECT_NEAR(heavy / double(small), 0.26, 0.06);

    // The other side of the rule: with the default chance of zero even small planets stay without
    // rocks.
    const WorldConfig noRocks = QuietWorld();
    for (int levelIndex = 0; levelIndex < 50; ++levelIndex)
        EXPECT_EQ(Generate(levelIndex, 0, noRocks).rockZoneChance, 0.0f);
}

TEST_F(LevelGeneration, SatellitesByTheWorldsChance) {
    WorldConfig always = QuietWorld();
    always.satelliteChance = 1.0f;
    const WorldConfig never = QuietWorld();
    for (int levelIndex = 0; levelIndex < 60; ++levelIndex) {
        engine::LogCapture log;
        const LevelConfig c = Generate(levelIndex, 0, always);
        ASSERT_GE(c.satellitesInLevel, 1);
        ASSERT_LE(c.satellitesInLevel, 3);
        ASSERT_TRUE(log.Contains("SATELLITES IN LEVEL:" + std::to_string(c.satellitesInLevel)));

        // The first level has logged its satellites. Without clearing, that line would still be
        // found after the second one.
        log.Clear();
        EXPECT_EQ(Generate(levelIndex, 0, never).satellitesInLevel, 0);
        EXPECT_FALSE(log.Contains("SATELLITES IN LEVEL:"));
    }
}

TEST_F(LevelGeneration, ShieldsExceptInTheSecondWorldsFirstFifteenLevels) {
    WorldConfig world = QuietWorld();
    world.shieldChance = 1.0f;
    world.shieldTemplates = {NamedTemplate("shield.a"), NamedTemplate("shield.b")};
    struct Case {
        int worldIndex, levelIndex;
        bool shield;
    };
    // The chance is 1, so the indices alone decide. In world index 1, level 14 is the last one
    // without a shield and level 15 the first with one.
    const Case cases[] = {
        {0, 0, true},  // possible from the very first level when the world allows it
        {1, 0, false}, {1, 14, false}, {1, 15, true}, {2, 3, true}, {4, 40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "world " << c.worldIndex << " level " << c.levelIndex);
        engine::LogCapture log;
        const LevelConfig level = Generate(c.levelIndex, c.worldIndex, world);
        // The chance is logged even where the level is barred from having a shield. The line with
        // the drawn value appears only where the draw is made.
        EXPECT_TRUE(log.Contains("SHIELD CHANCE: 1"));
        EXPECT_EQ(static_cast<bool>(level.shieldTemplate), c.shield);
        EXPECT_EQ(log.Contains("SHIELDRND:VALUE: "), c.shield);
        if (c.shield) {
            EXPECT_TRUE(level.shieldTemplate == world.shieldTemplates[0] ||
                        level.shieldTemplate == world.shieldTemplates[1]);
            EXPECT_TRUE(log.Contains("SHIELD IN LEVEL: " + level.shieldTemplate.Name()));
        }
    }

    // Both templates come up.
    bool sawA = false, sawB = false;
    // World index 2 has no shield-free levels at its start, so each of these 65 levels picks a
    // template.
    for (int levelIndex = 15; levelIndex < 80; ++levelIndex) {
        const LevelConfig level = Generate(levelIndex, 2, world);
        sawA = sawA || level.shieldTemplate == world.shieldTemplates[0];
        sawB = sawB || level.shieldTemplate == world.shieldTemplates[1];
    }
    EXPECT_TRUE(sawA && sawB);
}

TEST_F(LevelGeneration, ShieldChanceWithoutTemplatesGivesNoShieldAndOneDiagnostic) {
    WorldConfig world = QuietWorld();
    world.worldId = "w_bare";
    world.shieldChance = 1.0f;
    // World index 0 allows shields from its first level, so each of these levels reaches the
    // choice of a template and finds the list empty. It has to say so exactly once and name the
    // world.
    for (int levelIndex = 0; levelIndex < 20; ++levelIndex) {
        engine::LogCapture log;
        const LevelConfig level = Generate(levelIndex, 0, world);
        EXPECT_FALSE(level.shieldTemplate);
        EXPECT_EQ(log.Count("no shield templates"), 1);
        EXPECT_TRUE(log.Contains("w_bare"));
        EXPECT_FALSE(log.Contains("SHIELD IN LEVEL:"));
    }
}

TEST_F(LevelGeneration, RotationAndPropellersByWorldAndLevel) {
    WorldConfig world = QuietWorld();
    world.rotationPatternChance = 1.0f;
    world.rotationPatterns = {NamedTemplate("rot.a")};
    world.propellerLevelChance = 1.0f;
    struct Case {
        int worldIndex, levelIndex;
        bool rotation, propellers;
    };
    // All chances are 1, so the cases show the limits by index alone. They stand in pairs around a
    // limit: 20 and 21 for propellers in world index 1, 5 and 6 for rotation in world index 2.
    const Case cases[] = {
        {0, 30, false, false},                         // the first world has neither
        {1, 20, false, false},                         // propellers in the second world from level index 21
        {1, 21, false, true},  {1, 14, false, false},  // the second world's first fifteen levels skip it all
        {2, 5, false, true},                           // rotation in the third world from level index 6
        {2, 6, true, true},    {3, 0, true, true},    {4, 99, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "world " << c.worldIndex << " level " << c.levelIndex);
        const LevelConfig level = Generate(c.levelIndex, c.worldIndex, world);
        EXPECT_EQ(static_cast<bool>(level.rotationPattern), c.rotation);
        if (c.rotation) {
            EXPECT_TRUE(level.rotationPattern == world.rotationPatterns[0]);
        }
        // Propellers have no template; a chance above zero is what marks them as present, and it
        // may not pass 0.5.
        EXPECT_EQ(level.propellerBubbleChance > 0.0f, c.propellers);
        EXPECT_LE(level.propellerBubbleChance, 0.5f);
    }

    // A chance with an empty rotation list gives no rotation.
    world.rotationPatterns.clear();
    // World index 3 has rotation from its first level, as the cases show, so the empty list is the
    // one reason left for having none.
    EXPECT_FALSE(Generate(10, 3, world).rotationPattern);
}

TEST_F(LevelGeneration, LogsTheLevelsStart) {
    engine::LogCapture log;
    Generate(17, 0, QuietWorld());
    ASSERT_GE(log.Lines().size(), 2u);
    // Positions matter here: these have to be the first two lines, ahead of the lines about size
    // and shields.
    EXPECT_EQ(log.Lines()[0].text, "GENERATE LEVEL PARAMETERS!");
    EXPECT_EQ(log.Lines()[1].text, "3");  // 17 % 7
}

// Floats are compared exactly, since the same draws must give the same bits. Fields not listed
// here, such as balls or extraSeeds, are not compared, so a newly generated parameter has to be
// added or the test below will not notice when it varies.
bool SameParameters(const LevelConfig& a, const LevelConfig& b) {
    return a.layers == b.layers && a.startRadius == b.startRadius && a.minSeeds == b.minSeeds &&
           a.maxSeeds == b.maxSeeds && a.PatternType == b.PatternType &&
           a.satellitesInLevel == b.satellitesInLevel && a.shieldTemplate == b.shieldTemplate &&
           a.rotationPattern == b.rotationPattern && a.propellerBubbleChance == b.propellerBubbleChance &&
           a.rockZoneChance == b.rockZoneChance;
}

TEST_F(LevelGeneration, SameSeedAndIndicesGiveTheSameLevel) {
    WorldConfig world = QuietWorld();
    // Chances between 0 and 1 let the optional parts come and go from level to level, so that the
    // comparison covers levels with and without them.
    world.satelliteChance = 0.4f;
    world.shieldChance = 0.4f;
    world.shieldTemplates = {NamedTemplate("shield.a"), NamedTemplate("shield.b"), NamedTemplate("shield.c")};
    world.spiralPatternChance = 0.2f;
    world.stripePatternChance = 0.2f;
    world.rotationPatternChance = 0.5f;
    world.rotationPatterns = {NamedTemplate("rot.a"), NamedTemplate("rot.b")};
    world.propellerLevelChance = 0.5f;
    world.rockLevelChance = 0.5f;

    int differentFromPrevious = 0;
    // Starts as a default configuration, which the first level is compared with.
    LevelConfig previous;
    for (int worldIndex = 0; worldIndex < 5; ++worldIndex) {
        for (int levelIndex = 0; levelIndex < 60; ++levelIndex) {
            SCOPED_TRACE(::testing::Message() << "world " << worldIndex << " level " << levelIndex);
            const LevelConfig first = Generate(levelIndex, worldIndex, world);
            // One more draw shows where the generator stands. If the second run used a different
            // number of draws, the next value would differ even with equal parameters.
            const float nextAfterFirst = engine::Random::Value();
            // Whatever the generator did in between, seeding again repeats the level and leaves the
            // generator in the same place (the size preview relies on both).
            engine::Random::Seed(12345);
            engine::Random::Int(0, 1000);
            const LevelConfig second = Generate(levelIndex, worldIndex, world);
            const float nextAfterSecond = engine::Random::Value();
            ASSERT_TRUE(SameParameters(first, second));
            ASSERT_EQ(nextAfterFirst, nextAfterSecond);
            differentFromPrevious += !SameParameters(first, previous);
            previous = first;
        }
    }
    // More than 250 of the 300 levels must differ from the one before. Otherwise a generator that
    // gave the same level each time would pass the checks above.
    EXPECT_GT(differentFromPrevious, 250);
}

}  // namespace
}  // namespace game
