/*
 * Picks the configuration for a level by trying the sources in order and returning at the first
 * that applies, seeding the shared generator on the way. Callers must draw nothing between this
 * call and the build if the level is to be reproducible.
 */
#include "game/planet/LevelConfigChoice.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace game {

int LevelSeed(int levelIndex, int worldIndex) {
    // Level 7 of world 2 gets 207; seeds of different worlds stay apart while level indices lie in
    // 0 to 99.
    return levelIndex + 100 * worldIndex;
}

LevelConfigChoice ChooseLevelConfig(int levelIndex, int worldIndex, const WorldConfig& world,
                                    LevelConfig::LevelType type,
                                    const std::shared_ptr<const LevelConfig>& placedConfig) {
    LevelConfigChoice choice;
    auto seedWith = [&](int seed) {
        engine::Random::Seed(seed);
        choice.seed = seed;
    };

    if (placedConfig) {
        seedWith(placedConfig->randomSeed);
        choice.config = std::make_shared<LevelConfig>(*placedConfig);
        choice.handMade = true;
        return choice;
    }
    // A bonus level whose world has no bonus configuration falls through to the override and then
    // to generation.
    if (type == LevelConfig::LevelType::Bonus && world.bonusLevelConfig) {
        choice.config = std::make_shared<LevelConfig>(*world.bonusLevelConfig);
        choice.handMade = true;
        return choice;
    }
    const bool hasOverride = levelIndex >= 0 && levelIndex < static_cast<int>(world.overrideLevels.size()) &&
                             world.overrideLevels[static_cast<std::size_t>(levelIndex)];
    if (hasOverride) {
        const auto& handMade = world.overrideLevels[static_cast<std::size_t>(levelIndex)];
        engine::Log::Info("TUTORIAL LEVEL CONFIG!!!");
        // A seed of 0 or below means "not set" here, whereas a placed configuration's seed is
        // taken whatever its value.
        seedWith(handMade->randomSeed > 0 ? handMade->randomSeed : LevelSeed(levelIndex, worldIndex));
        choice.config = std::make_shared<LevelConfig>(*handMade);
        choice.handMade = true;
        return choice;
    }
    seedWith(LevelSeed(levelIndex, worldIndex));
    choice.config = std::make_shared<LevelConfig>();
    choice.config->GenerateLevelParameters(levelIndex, worldIndex, world);
    if (type == LevelConfig::LevelType::Warson) choice.config->levelType = LevelConfig::LevelType::Warson;
    return choice;
}

}  // namespace game
