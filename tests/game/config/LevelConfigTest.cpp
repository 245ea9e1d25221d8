// The pure rules of a level configuration: its defaults, the size rules, the caps and the pattern
// walk, driven with constructed inputs.
#include <gtest/gtest.h>

#include "game/config/LevelConfig.h"

namespace game {
namespace {

TEST(LevelConfig, StartsWithTheDefaultsOfANewLevel) {
    const LevelConfig c;
    EXPECT_EQ(c.levelType, LevelConfig::LevelType::Normal);
    EXPECT_EQ(c.layers, 4);
    EXPECT_EQ(c.startRadius, 4);
    EXPECT_EQ(c.minSeeds, 2);
    EXPECT_EQ(c.maxSeeds, 2);
    EXPECT_EQ(c.extraSeeds, 0);
    EXPECT_EQ(c.PatternType, PatternType::Voronoi);
    EXPECT_EQ(c.balls, -1);
    EXPECT_EQ(c.randomSeed, -1);
    EXPECT_EQ(c.streakHit, -1);
    EXPECT_EQ(c.satellitesInLevel, 0);
    EXPECT_EQ(c.propellerBubbleChance, 0.0f);
    EXPECT_EQ(c.rockZoneChance, 0.0f);
    EXPECT_FALSE(c.noStar || c.noSwitch || c.noSpecialBallsBar);
    EXPECT_FALSE(c.colorPalette);
    EXPECT_FALSE(c.shieldTemplate || c.rotationPattern || c.forceBallTemplate || c.tutorialTemplate ||
                 c.menuTutorialTemplate || c.takeOverScreenBeforeLevelTemplate || c.giftBeforeLevelTemplate ||
                 c.streakItem);
    EXPECT_TRUE(c.startSatellites.empty());
}

TEST(LevelConfig, SizeRuleOfEachLevelIndex) {
    struct Case {
        int levelIndex;
        bool extraBig;
        bool bigThin;
    };
    const Case cases[] = {
        {0, false, true},   // the first level of a world is big and thin
        {5, false, false},  // a multiple of five, but extra big starts at 7
        {6, false, true},  {7, false, false}, {10, true, false},  {12, false, true},
        {15, true, false}, {18, false, true}, {30, true, false},  // a multiple of six too, but extra big wins
        {60, true, false}, {66, false, true}, {11, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelIndex);
        EXPECT_EQ(LevelConfig::IsExtraBigLevel(c.levelIndex), c.extraBig);
        EXPECT_EQ(LevelConfig::IsBigThinLevel(c.levelIndex), c.bigThin);
    }
}

TEST(LevelConfig, OuterRadiusCapAndSizeBounds) {
    struct Case {
        int layers, startRadius;           // before the cap
        int cappedLayers, cappedRadius;    // after the outer-radius cap
        int boundedLayers, boundedRadius;  // after the bounds
    };
    const Case cases[] = {
        {4, 16, 4, 13, 4, 13},                      // the radius is larger: it gives way
        {9, 10, 9, 8, 6, 8},                        // radius gives way, then at most six layers
        {9, 9, 8, 9, 6, 9},                         // a tie: the layer count gives way
        {12, 6, 11, 6, 6, 6},                       // more layers than radius: layers give way
        {5, 12, 5, 12, 5, 12},                      // exactly 17: untouched
        {3, 4, 3, 4, 3, 4},    {1, 2, 1, 2, 2, 2},  // radius 2 needs two layers
        {1, 1, 1, 1, 2, 2},                         // radius below 2 is raised
        {0, 3, 0, 3, 1, 3},                         // at least one layer
        {5, 2, 5, 2, 5, 2},    {7, 3, 7, 3, 6, 3},  // seven layers become six
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.layers << " layers from radius " << c.startRadius);
        int layers = c.layers, radius = c.startRadius;
        LevelConfig::CapOuterRadius(layers, radius);
        EXPECT_EQ(layers, c.cappedLayers);
        EXPECT_EQ(radius, c.cappedRadius);
        EXPECT_LE(layers + radius, LevelConfig::kMaxOuterRadius);
        LevelConfig::ClampSize(layers, radius);
        EXPECT_EQ(layers, c.boundedLayers);
        EXPECT_EQ(radius, c.boundedRadius);
    }
}

TEST(LevelConfig, PatternWalkTakesTheFirstChanceThatCoversTheDraw) {
    const std::vector<LevelConfig::PatternChance> candidates = {
        {PatternType::Spiral, 0.2f},
        {PatternType::Striped, 0.2f},
    };
    struct Case {
        float draw;
        PatternType expected;
    };
    const Case cases[] = {
        {0.0f, PatternType::Spiral},  {0.1f, PatternType::Spiral},
        {0.2f, PatternType::Spiral},   // a draw equal to the chance still takes it
        {0.3f, PatternType::Striped},  // 0.3 - 0.2 = 0.1 <= 0.2
        {0.5f, PatternType::Voronoi}, {1.0f, PatternType::Voronoi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        EXPECT_EQ(LevelConfig::PickPattern(candidates, c.draw), c.expected);
    }
    EXPECT_EQ(LevelConfig::PickPattern({}, 0.0f), PatternType::Voronoi);
}

TEST(LevelConfig, BubbleEstimateSumsTheLayersSphereAreas) {
    struct Case {
        int layers, startRadius, expected;
    };
    const Case cases[] = {
        {1, 4, 202},                                // 4π·16 = 201.06, rounded up
        {1, 3, 114},                                // 4π·9 = 113.10
        {2, 3, 114 + 202}, {3, 2, 51 + 114 + 202},  // 4π·4 = 50.27
        {0, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.layers << " layers from radius " << c.startRadius);
        LevelConfig config;
        config.layers = c.layers;
        config.startRadius = c.startRadius;
        EXPECT_EQ(config.CalculateTotalBubbles(), c.expected);
    }
}

}  // namespace
}  // namespace game
