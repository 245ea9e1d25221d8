// The current world, the gem queries, the next gem's price, the hand-made level and the level type.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/game/state/StateTestSupport.h"

namespace {

using game::GameManager;
using game::LevelConfig;
using statetest::MakeConfig;
using statetest::MakeGem;
using statetest::StateTest;
using LevelType = game::LevelConfig::LevelType;

class WorldTest : public StateTest {};

TEST_F(WorldTest, GetWorldIsTheCurrentWorldAndANearbyOneWhenTheIndexIsOutside) {
    auto* gm = Create([](GameManager& g) { g.gameConfig = MakeConfig(3); });
    gm->WorldIndex = 2;
    EXPECT_EQ(gm->GetWorld().worldId, "w2");
    // Has to be checked before the index leaves the range, because the next GetWorld call logs a
    // line with this text.
    EXPECT_FALSE(log.Contains("GetWorld"));
    // The index is clamped to the nearest world: with three worlds 9 becomes 2, and -4 below
    // becomes 0.
    gm->WorldIndex = 9;
    EXPECT_EQ(gm->GetWorld().worldId, "w2");
    EXPECT_TRUE(log.Contains("GetWorld: WorldIndex 9 is outside the 3 worlds; world 2 is used."));
    gm->WorldIndex = -4;
    EXPECT_EQ(gm->GetWorld().worldId, "w0");
}

TEST_F(WorldTest, GetWorldWithoutConfigurationIsAnEmptyWorld) {
    auto* gm = Create();
    // With no world to clamp to, GetWorld still returns a world object, recognised here by its id,
    // and logs the reason.
    EXPECT_EQ(gm->GetWorld().worldId, "UNIQUE_WORLD_ID");
    EXPECT_TRUE(log.Contains("GetWorld: the game configuration has no worlds."));
}

TEST_F(WorldTest, UnlockedGemsAreFilteredByWorldAndStolenInUnlockOrder) {
    auto* gm = Create();
    // The last two arguments of MakeGem are the level index and the stolen mark, so only "c" is
    // stolen and only "b" belongs to another world.
    gm->unlockedGems = {MakeGem("a", "w1"), MakeGem("b", "w0"), MakeGem("c", "w1", 0, 1), MakeGem("d", "w1")};
    // Reduces the gems to their ids, so one vector comparison checks both which gems came back and
    // their order.
    auto ids = [](const std::vector<game::UnlockedGem>& gems) {
        std::vector<std::string> out;
        for (const auto& g : gems) out.push_back(g.id);
        return out;
    };
    EXPECT_EQ(ids(gm->GetUnlockedGems("w1", false)), (std::vector<std::string>{"a", "d"}));
    // Passing true adds the stolen gems to the kept ones; it does not select the stolen ones
    // alone. "c" returns to its place between "a" and "d".
    EXPECT_EQ(ids(gm->GetUnlockedGems("w1", true)), (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_TRUE(gm->GetUnlockedGems("w7", true).empty());
}

TEST_F(WorldTest, TheNextGemsPriceCountsTheKeptGemsOnly) {
    auto* gm = Create();
    game::WorldConfig world;
    world.worldId = "w0";
    world.gemValues = {50, 100, 200};
    gm->unlockedGems = {MakeGem("a", "w0"), MakeGem("b", "w0", 0, 1)};
    // The number of kept gems is the index into gemValues: one kept gem gives gemValues[1], which
    // is 100. Counting the stolen "b" as well would give 200.
    EXPECT_EQ(gm->GetNextGemValue(world), 100);
    gm->unlockedGems = {MakeGem("a", "w0"), MakeGem("b", "w0"), MakeGem("c", "w0")};
    // Three kept gems point past the end of the three prices, so the fixed fallback price is
    // returned instead of reading outside the list.
    EXPECT_EQ(gm->GetNextGemValue(world), 500000);
    // The gems stay as they are, so the change from 500000 to 100 comes from this flag alone,
    // which must win over the fallback.
    gm->quickProgress = true;
    EXPECT_EQ(gm->GetNextGemValue(world), 100);
}

TEST_F(WorldTest, AGemFromARecordTakesTheCataloguesFixedMeshAndMaterial) {
    auto* gm = Create();
    game::UnlockedGem opal = MakeGem("opal", "w0");
    opal.name = "Opal";
    opal.rarity = 2;
    const game::Gem fromOpal = game::Gem::FromUnlockedGem(opal, gm->AllGems);
    EXPECT_EQ(fromOpal.id, "opal");
    EXPECT_EQ(fromOpal.gemName, "Opal");
    // The record stores the rarity as a number: 2 becomes Epic here and 1 becomes Rare below.
    EXPECT_EQ(fromOpal.gemRarity, game::Gem::GemRarity::Epic);
    EXPECT_EQ(fromOpal.fMesh, 3);
    EXPECT_EQ(fromOpal.fMaterial, 1);

    game::UnlockedGem jade = MakeGem("jade", "w0");
    jade.rarity = 4;
    const game::Gem fromJade = game::Gem::FromUnlockedGem(jade, gm->AllGems);
    EXPECT_EQ(fromJade.fMesh, 2);
    // -1 means that nothing is fixed. Mesh and material are independent, so jade has a fixed mesh
    // but no fixed material.
    EXPECT_EQ(fromJade.fMaterial, -1);

    game::UnlockedGem unknown = MakeGem("amber", "w0");
    unknown.rarity = 1;
    const game::Gem fromUnknown = game::Gem::FromUnlockedGem(unknown, gm->AllGems);
    // When the catalogue supplies neither mesh nor material, the gem is still built and keeps the
    // rarity from its record.
    EXPECT_EQ(fromUnknown.gemRarity, game::Gem::GemRarity::Rare);
    EXPECT_EQ(fromUnknown.fMesh, -1);
    EXPECT_EQ(fromUnknown.fMaterial, -1);
}

TEST_F(WorldTest, TheHandMadeLevelIsTheEntryAtTheLevelIndex) {
    auto config = MakeConfig(1);
    auto first = std::make_shared<LevelConfig>();
    auto third = std::make_shared<LevelConfig>();
    // The null entry is a gap: level 1 has no hand-made level although levels 0 and 2 do. The
    // indexes 3 and -1 lie outside the list and must also give null.
    config->worlds[0].overrideLevels = {first, nullptr, third};
    auto* gm = Create([&](GameManager& g) { g.gameConfig = config; });

    const std::vector<std::pair<int, std::shared_ptr<const LevelConfig>>> cases = {
        {0, first}, {1, nullptr}, {2, third}, {3, nullptr}, {-1, nullptr}};
    for (const auto& [index, expected] : cases) {
        gm->LevelIndex = index;
        // Shared pointers compare by address, so this demands the very entry from the list, not
        // just an equal configuration. The index is added to the message because every case fails
        // on the same line.
        EXPECT_EQ(gm->GetOverrideLevelConfig(), expected) << "level index " << index;
    }
}

struct LevelTypeCase {
    // Also serves as the GoogleTest case name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    int world;
    int level;
    std::vector<game::UnlockedGem> gems;
    // Puts a hand-made level at exactly the world and level of the case, which rules out the
    // villain there.
    bool overrideAtLevel;
    bool bonusConfig;
    LevelType expected;
};

std::ostream& operator<<(std::ostream& os, const LevelTypeCase& c) {
    return os << c.name;
}

class LevelTypeTest : public StateTest, public ::testing::WithParamInterface<LevelTypeCase> {};

// Warson needs a world after the first, a level above zero that is a multiple of 25, no hand-made
// level, and two gems of world "w1", stolen ones included. Thus level 50 in world 2 qualifies and
// level 26 does not. Level 0 needs its own exclusion, since 0 is a multiple of 25 too.
TEST_P(LevelTypeTest, TheLevelTypeFollowsTheGemsAndTheLevelIndex) {
    const LevelTypeCase& c = GetParam();
    auto config = MakeConfig(3);
    for (auto& w : config->worlds) w.gemValues = {50, 100};
    if (c.overrideAtLevel) {
        // Level is an index, so the list needs level + 1 entries: level 25 gives 26, of which the
        // first 25 stay null and count as no hand-made level.
        config->worlds[c.world].overrideLevels.resize(c.level + 1);
        config->worlds[c.world].overrideLevels[c.level] = std::make_shared<LevelConfig>();
    }
    if (c.bonusConfig) config->worlds[c.world].bonusLevelConfig = std::make_shared<LevelConfig>();
    auto* gm = Create([&](GameManager& g) { g.gameConfig = config; });
    gm->WorldIndex = c.world;
    gm->LevelIndex = c.level;
    gm->unlockedGems = c.gems;
    // Bonus comes before Warson and needs a bonus configuration, all the world's gems kept, and a
    // level equal to the last gem's level index. At level 25 with gems from levels 10 and 25 both
    // rules fit and Bonus wins; without the bonus configuration the same gems give Warson. One
    // stolen gem of two leaves the world incomplete.
    EXPECT_EQ(gm->GetLevelTypeForCurrentLevel(), c.expected);
}

// Two kept gems complete a world (gemValues has two entries).
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelTypeTest,
    ::testing::Values(
        LevelTypeCase{"VillainWithTwoSecondWorldGemsOneStolen",
                      1,
                      25,
                      {MakeGem("a", "w1"), MakeGem("b", "w1", 0, 1)},
                      false,
                      false,
                      LevelType::Warson},
        LevelTypeCase{
            "NoVillainWithOneSecondWorldGem", 1, 25, {MakeGem("a", "w1")}, false, false, LevelType::Normal},
        LevelTypeCase{"NeverAVillainInTheFirstWorld",
                      0,
                      25,
                      {MakeGem("a", "w1"), MakeGem("b", "w1"), MakeGem("c", "w1")},
                      false,
                      false,
                      LevelType::Normal},
        LevelTypeCase{"VillainInALaterWorldCountsSecondWorldGems",
                      2,
                      50,
                      {MakeGem("a", "w1"), MakeGem("b", "w1", 0, 1)},
                      false,
                      false,
                      LevelType::Warson},
        LevelTypeCase{"NoVillainOffTheMultiple",
                      1,
                      26,
                      {MakeGem("a", "w1"), MakeGem("b", "w1", 0, 1)},
                      false,
                      false,
                      LevelType::Normal},
        LevelTypeCase{"NoVillainAtLevelZero",
                      1,
                      0,
                      {MakeGem("a", "w1", 3), MakeGem("b", "w1", 0, 1)},
                      false,
                      false,
                      LevelType::Normal},
        LevelTypeCase{"NoVillainOnAHandMadeLevel",
                      1,
                      25,
                      {MakeGem("a", "w1"), MakeGem("b", "w1", 0, 1)},
                      true,
                      false,
                      LevelType::Normal},
        LevelTypeCase{"BonusIsTestedFirst",
                      1,
                      25,
                      {MakeGem("a", "w1", 10), MakeGem("b", "w1", 25)},
                      false,
                      true,
                      LevelType::Bonus},
        LevelTypeCase{"BonusNeedsTheLastGemsLevel",
                      1,
                      26,
                      {MakeGem("a", "w1", 10), MakeGem("b", "w1", 25)},
                      false,
                      true,
                      LevelType::Normal},
        LevelTypeCase{"BonusNeedsABonusLevel",
                      1,
                      25,
                      {MakeGem("a", "w1", 10), MakeGem("b", "w1", 25)},
                      false,
                      false,
                      LevelType::Warson},
        LevelTypeCase{"BonusNeedsAllGemsKept",
                      0,
                      7,
                      {MakeGem("a", "w0", 7), MakeGem("b", "w0", 7, 1)},
                      false,
                      true,
                      LevelType::Normal}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldTest, TheBonusRuleLogsWhatItFinds) {
    auto config = MakeConfig(1);
    config->worlds[0].gemValues = {50, 100};
    config->worlds[0].bonusLevelConfig = std::make_shared<LevelConfig>();
    auto* gm = Create([&](GameManager& g) { g.gameConfig = config; });
    // Matches the level index of "b", the last gem, and not the 3 of "a". With two prices and two
    // kept gems the world is complete, so both bonus conditions hold.
    gm->LevelIndex = 14;
    gm->unlockedGems = {MakeGem("a", "w0", 3), MakeGem("b", "w0", 14)};
    EXPECT_EQ(gm->GetLevelTypeForCurrentLevel(), LevelType::Bonus);
    EXPECT_TRUE(log.Contains("All gems unlocked for this world!"));
    // The logged number is the one compared with LevelIndex, so the log shows why a level did or
    // did not become a bonus level.
    EXPECT_TRUE(log.Contains("LastUnlockedGem, levelIndex: 14"));
}

}  // namespace
