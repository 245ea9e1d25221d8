#pragma once
// Which configuration a level plays, and how the level generator is seeded for it.
//
// In order: a configuration placed on the level by hand is used as it is (seeded with its own
// randomSeed); a bonus level plays the world's bonus configuration (the generator is not reseeded);
// a hand-made level of the world (its overrideLevels entry) is used with its own seed when that is
// above 0, else with levelIndex + 100 * worldIndex; every other level is generated from the world's
// settings with that seed. The level always gets its own copy, so nothing it changes reaches the
// shared configuration.
#include <memory>
#include <optional>

#include "game/config/LevelConfig.h"
#include "game/config/WorldConfig.h"

namespace game {

struct LevelConfigChoice {
    std::shared_ptr<LevelConfig> config;  // the level's own copy; never null
    std::optional<int> seed;              // the seed given to the level generator; none when not reseeded
    bool handMade = false;                // a hand-made configuration (override or bonus level)
};

// The seed of a generated level.
int LevelSeed(int levelIndex, int worldIndex);

// Seeds the shared level generator (engine::Random) as it goes, exactly as a level does before it
// builds, so that everything drawn afterwards matches the level.
LevelConfigChoice ChooseLevelConfig(int levelIndex, int worldIndex, const WorldConfig& world,
                                    LevelConfig::LevelType type,
                                    const std::shared_ptr<const LevelConfig>& placedConfig = nullptr);

}  // namespace game
