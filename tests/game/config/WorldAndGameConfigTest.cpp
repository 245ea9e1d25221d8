// The price of a world's next gem and the rarity lookup.
#include <gtest/gtest.h>

#include "game/config/GameConfig.h"
#include "game/config/WorldConfig.h"

namespace game {
namespace {

// The count of gems owned and not stolen acts as a zero-based index into gemValues: count 1
// expects 100, count 3 is past the end. Quick progress must override the list both ways, replacing
// 50 at count 0 and the no-gem-left price at count 3.
TEST(WorldConfig, NextGemPrice) {
    WorldConfig world;
    world.gemValues = {50, 100, 200};
    struct Case {
        int ownedNotStolen;
        bool quickProgress;
        int expected;
    };
    const Case cases[] = {
        {0, false, 50},
        {1, false, 100},  // e.g. two gems of which one was stolen
        {2, false, 200},
        {3, false, WorldConfig::kNoGemLeftPrice},  // the list is used up
        {7, false, WorldConfig::kNoGemLeftPrice},
        {3, true, 100},  // quick progress: every gem costs 100
        {0, true, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.ownedNotStolen << " owned, quick " << c.quickProgress);
        EXPECT_EQ(world.GetNextGemValue(c.ownedNotStolen, c.quickProgress), c.expected);
    }
    // The table compares against the constant itself, so only this line notices a changed value.
    EXPECT_EQ(WorldConfig::kNoGemLeftPrice, 500000);
    // With no prices set, even count 0 must yield the fallback.
    EXPECT_EQ(WorldConfig().GetNextGemValue(0, false), WorldConfig::kNoGemLeftPrice);
}

// Nothing is assigned here, so changing a default means updating this test.
TEST(WorldConfig, AuthoredDefaults) {
    const WorldConfig world;
    EXPECT_EQ(world.worldId, "UNIQUE_WORLD_ID");
    EXPECT_EQ(world.autoColorPaletteMinColors, 2);
    EXPECT_EQ(world.autoColorPaletteMaxColors, 6);
    EXPECT_EQ(world.continuePrice, 50);
    EXPECT_TRUE(world.allowedRarities.empty());
    EXPECT_FALSE(world.bonusLevelConfig);

    const GameConfig game;
    EXPECT_EQ(game.intTimer, 120);
    EXPECT_EQ(game.intStartLevel, 15);
    EXPECT_EQ(game.rewardedTimer, 140);
    EXPECT_EQ(game.comboTime, 2.0f);
}

TEST(GameConfig, RarityDescriptionIsTheFirstOfItsRarity) {
    GameConfig config;
    GemRarity rare;
    rare.rarity = Gem::GemRarity::Rare;
    rare.color = engine::Color(0, 0, 1);
    GemRarity secondRare = rare;
    secondRare.color = engine::Color(1, 0, 0);
    GemRarity common;
    common.rarity = Gem::GemRarity::Common;
    // Common comes first, so returning simply the first entry would fail for Rare.
    config.gemRarities = {common, rare, secondRare};

    const GemRarity* found = config.GetGemRarityConfig(Gem::GemRarity::Rare);
    ASSERT_NE(found, nullptr);
    // Comparing addresses shows that the result points into gemRarities itself, at the earlier of
    // the two Rare entries.
    EXPECT_EQ(found, &config.gemRarities[1]);
    EXPECT_EQ(config.GetGemRarityConfig(Gem::GemRarity::Common), &config.gemRarities[0]);
    // A rarity without an entry gives null, which callers must handle.
    EXPECT_EQ(config.GetGemRarityConfig(Gem::GemRarity::Mythic), nullptr);
}

}  // namespace
}  // namespace game
