// The data the game ships with: it loads whole, and it keeps the promises the game's rules rely on.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

#include "content/data/GameDataLoader.h"
#include "engine/core/Log.h"

namespace content {
namespace {

class ShippedData : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        engine::Log::SetStderr(false);
        data = new GameDataLoader::Result(GameDataLoader().Load(GameDataLoader::DefaultDataDir()));
        engine::Log::SetStderr(true);
    }
    static void TearDownTestSuite() {
        delete data;
        data = nullptr;
    }
    static const game::GameConfig& Config() { return data->gameConfig; }

    static GameDataLoader::Result* data;
};

GameDataLoader::Result* ShippedData::data = nullptr;

TEST_F(ShippedData, LoadsWholeAndPassesTheChecks) {
    EXPECT_TRUE(data->usable);
    EXPECT_TRUE(data->problems.empty()) << ::testing::PrintToString(data->problems);
    EXPECT_GE(Config().worlds.size(), 5u);
    EXPECT_GE(data->gems.size(), 50u);
    EXPECT_FALSE(data->ducks.empty());
    for (int r = 0; r < game::Gem::kRarityCount; ++r)
        EXPECT_NE(Config().GetGemRarityConfig(static_cast<game::Gem::GemRarity>(r)), nullptr) << r;
}

TEST_F(ShippedData, EveryWorldCanBePlayedToItsEnd) {
    std::set<std::string> ids;
    for (size_t w = 0; w < Config().worlds.size(); ++w) {
        const game::WorldConfig& world = Config().worlds[w];
        SCOPED_TRACE(world.worldId);
        EXPECT_TRUE(ids.insert(world.worldId).second);
        EXPECT_NE(world.worldId, game::WorldConfig().worldId);
        EXPECT_FALSE(world.gemValues.empty());
        // Opening the next world (or the ending) goes through the bonus level.
        ASSERT_TRUE(world.bonusLevelConfig);
        EXPECT_EQ(world.bonusLevelConfig->levelType, game::LevelConfig::LevelType::Bonus);
        EXPECT_FALSE(world.autoColorPalettes.empty() && world.colorPalettes.empty());
        for (const auto& palette : world.autoColorPalettes)
            EXPECT_GE(static_cast<int>(palette->colors.size()), world.autoColorPaletteMinColors)
                << palette->name;
        // The names of the world's content survive loading, whether or not it is registered yet.
        EXPECT_FALSE(world.planetTemplate.Name().empty());
        EXPECT_FALSE(world.CutsceneNewWorldTemplate.Name().empty());
        EXPECT_FALSE(world.backgroundMaterialSkybox.empty());
        // Allowed rarities must have gems (checked by the loader); prices rise within the world.
        for (size_t i = 1; i < world.gemValues.size(); ++i)
            EXPECT_GT(world.gemValues[i], world.gemValues[i - 1]);
    }
}

TEST_F(ShippedData, HandMadeLevelsDoNotHideVillainLevelsOrBeforeLevelScreens) {
    for (size_t w = 1; w < Config().worlds.size(); ++w) {
        const auto& overrides = Config().worlds[w].overrideLevels;
        SCOPED_TRACE(Config().worlds[w].worldId);
        // An override at a multiple of 25 would cancel that world's villain level.
        for (size_t i = 25; i < overrides.size(); i += 25) EXPECT_FALSE(overrides[i]) << i;
        // The first level of a world shows the duck and gift screens; an override there would
        // show its own screen first.
        if (!overrides.empty()) {
            EXPECT_FALSE(overrides[0]);
        }
    }
    // The first world opens with its tutorial chain.
    const auto& first = Config().worlds[0].overrideLevels;
    ASSERT_GE(first.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(first[i]) << i;
        EXPECT_TRUE(first[i]->tutorialTemplate) << i;
        EXPECT_TRUE(first[i]->colorPalette) << i;
    }
    // Every hand-made level is sized like a generated one would be.
    for (const auto& world : Config().worlds)
        for (const auto& level : world.overrideLevels)
            if (level) {
                EXPECT_LE(level->layers + level->startRadius, game::LevelConfig::kMaxOuterRadius);
            }
}

TEST_F(ShippedData, ChallengesRampUpOverTheWorlds) {
    const auto& worlds = Config().worlds;
    using Chance = float game::WorldConfig::*;
    const std::pair<const char*, Chance> chances[] = {
        {"satelliteChance", &game::WorldConfig::satelliteChance},
        {"shieldChance", &game::WorldConfig::shieldChance},
        {"spiralPatternChance", &game::WorldConfig::spiralPatternChance},
        {"stripePatternChance", &game::WorldConfig::stripePatternChance},
        {"rotationPatternChance", &game::WorldConfig::rotationPatternChance},
        {"propellerLevelChance", &game::WorldConfig::propellerLevelChance},
        {"rockLevelChance", &game::WorldConfig::rockLevelChance},
    };
    for (const auto& [name, field] : chances) {
        SCOPED_TRACE(name);
        for (size_t w = 1; w < worlds.size(); ++w) EXPECT_GE(worlds[w].*field, worlds[w - 1].*field) << w;
        EXPECT_GT(worlds.back().*field, worlds.front().*field);
    }
    for (size_t w = 1; w < worlds.size(); ++w) {
        EXPECT_GE(worlds[w].gemValues.front(), worlds[w - 1].gemValues.front());
        EXPECT_LE(worlds[w].ballAdjustment, worlds[w - 1].ballAdjustment);
    }
}

// CIE L*a*b* of an sRGB colour, for the distance people see between two colours.
std::array<double, 3> Lab(const engine::Color& c) {
    const auto linear = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double r = linear(c.r), g = linear(c.g), b = linear(c.b);
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

TEST_F(ShippedData, PaletteColoursAreClearlyDistinct) {
    std::set<const game::ColorPalette*> palettes;
    for (const auto& world : Config().worlds) {
        for (const auto& p : world.colorPalettes) palettes.insert(p.get());
        for (const auto& p : world.autoColorPalettes) palettes.insert(p.get());
        for (const auto& level : world.overrideLevels)
            if (level && level->colorPalette) palettes.insert(level->colorPalette.get());
        if (world.bonusLevelConfig && world.bonusLevelConfig->colorPalette)
            palettes.insert(world.bonusLevelConfig->colorPalette.get());
    }
    ASSERT_FALSE(palettes.empty());
    for (const game::ColorPalette* palette : palettes) {
        SCOPED_TRACE(palette->name);
        EXPECT_GE(palette->colors.size(), 2u);
        for (size_t i = 0; i < palette->colors.size(); ++i) {
            for (size_t j = i + 1; j < palette->colors.size(); ++j) {
                const auto a = Lab(palette->colors[i]), b = Lab(palette->colors[j]);
                const double deltaE = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
                EXPECT_GE(deltaE, 25.0) << "colours " << i << " and " << j;
            }
        }
    }
}

TEST_F(ShippedData, EnoughGemsOfEveryRarityAWorldAllows) {
    int perRarity[game::Gem::kRarityCount] = {};
    for (const game::Gem& gem : data->gems) perRarity[static_cast<int>(gem.gemRarity)]++;
    for (const auto& world : Config().worlds) {
        SCOPED_TRACE(world.worldId);
        ASSERT_FALSE(world.allowedRarities.empty());
        int pool = 0;
        for (auto rarity : world.allowedRarities) {
            EXPECT_GT(perRarity[static_cast<int>(rarity)], 0) << game::Gem::RarityName(rarity);
            pool += perRarity[static_cast<int>(rarity)];
        }
        // A world's collection should rarely repeat a gem.
        EXPECT_GE(pool, static_cast<int>(world.gemValues.size()));
    }
    // Rarer gems are fewer.
    for (int r = 1; r < game::Gem::kRarityCount; ++r) EXPECT_LT(perRarity[r], perRarity[r - 1]) << r;
}

}  // namespace
}  // namespace content
