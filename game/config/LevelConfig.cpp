/*
 * Generates a level's settings from its world's chances, and offers a size estimate and the level
 * type names. Generation picks a size by level index, grows it in later worlds and bounds it;
 * seeds, pattern, satellites, shield, rotation, propellers and rock follow. The bounded
 * startRadius decides whether rock is possible, and a striped pattern can still reduce the layers.
 * The draws of one generation share one generator, so adding, removing or moving a draw changes
 * what the later ones give.
 */
#include "game/config/LevelConfig.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Log.h"
#include "game/config/WorldConfig.h"

namespace game {
namespace {

// The position is the enum's number, which both name functions rely on.
constexpr std::array<std::string_view, 4> kLevelTypeNames = {"Normal", "Bonus", "Boss", "Warson"};

// 4π to eight digits: the size preview's classes were set with exactly the counts this gives.
constexpr float kFourPi = 12.566371f;

std::string TemplateName(const engine::Template& t) {
    return t ? t.Name() : std::string("none");
}

}  // namespace

void LevelConfig::GenerateLevelParameters(int levelIndex, int worldIndex, const WorldConfig& worldConfig) {
    GenerateLevelParameters(levelIndex, worldIndex, worldConfig, engine::Random::Shared());
}

void LevelConfig::GenerateLevelParameters(int levelIndex, int worldIndex, const WorldConfig& worldConfig,
                                          engine::RandomGenerator& random) {
    using engine::Log::Cat;
    namespace Log = engine::Log;

    // Every draw below happens in a fixed order: the level-size preview repeats this generation with
    // the same seed and must arrive at the same level.
    Log::Info("GENERATE LEVEL PARAMETERS!");
    Log::Info(Cat(levelIndex % 7));

    // Larger planets only after the first eight levels of a world.
    const int m = std::min(levelIndex / 8, 1);

    if (IsExtraBigLevel(levelIndex)) {
        // Int excludes its upper bound, as the template picks below rely on. Extra big levels
        // start at index 10, where m is 1, so layers ends up as 3 to 7 and startRadius as 6 to 8.
        layers = random.Int(2, m + 6);
        const int r = random.Int(4, m + 6);
        layers = layers + 1;
        startRadius = r + 2;
        Log::Info("EXTRA BIG!");
    } else if (IsBigThinLevel(levelIndex)) {
        Log::Info("BIG THIN");
        layers = random.Int(1, 3);
        // The bound uses the layers just drawn, so radius plus layers is at most 15: radius 7 to
        // 14 with one layer, 7 to 13 with two.
        startRadius = random.Int(7, 16 - layers);
    } else if (random.Value() < 0.3f) {
        layers = random.Int(2, 5);
        startRadius = random.Int(3, 5);
    } else {
        layers = random.Int(1, m + 5);
        startRadius = random.Int(3, m + 8);
    }

    // From the fourth world on the planets grow.
    if (worldIndex > 2) {
        layers = layers + random.Int(0, 3);
        startRadius = startRadius + random.Int(0, 3);
    }

    // The cap must see the layer count before it is clamped: 9 layers at radius 10 become radius
    // 17 - 9 = 8, then 6 layers. Clamping first would leave the radius at 10.
    CapOuterRadius(layers, startRadius);
    ClampSize(layers, startRadius);

    minSeeds = random.Int(3, 15);
    // At index 30 the bound is 10 + 25 = 35, so 5 to 34 seeds are added; from index 60 on it stays
    // at 45.
    maxSeeds = minSeeds + random.Int(5, std::min(levelIndex / 3, 20) + 25);
    if (random.Int(0, 10) >= 9) {
        minSeeds *= 2;
        maxSeeds *= 2;
    }

    const std::vector<PatternChance> candidates = {
        {game::PatternType::Spiral, worldConfig.spiralPatternChance},
        {game::PatternType::Striped, worldConfig.stripePatternChance},
    };
    PatternType = PickPattern(candidates, random.Value());
    if (PatternType == game::PatternType::Striped && layers > kMaxStripedLayers) layers = kMaxStripedLayers;

    if (random.Real(0.0f, 1.0f) <= worldConfig.satelliteChance) {
        // Written only when the draw succeeds; otherwise the count the config already held stays.
        satellitesInLevel = random.Int(1, 4);
        Log::Info(Cat("SATELLITES IN LEVEL:", satellitesInLevel));
    }

    Log::Info(Cat("SHIELD CHANCE: ", worldConfig.shieldChance));
    shieldTemplate = engine::Template();

    // The first fifteen levels of the second world introduce it without shields, rotation or
    // propellers.
    const bool secondWorldIntro = worldIndex == 1 && levelIndex <= 14;
    if (!secondWorldIntro) {
        // This draw is used up even when the shield chance is 0; choosing a template below takes
        // one more.
        const float shieldDraw = random.Real(0.0f, 1.0f);
        Log::Info(Cat("SHIELDRND:VALUE: ", shieldDraw));
        if (shieldDraw < worldConfig.shieldChance) {
            if (worldConfig.shieldTemplates.empty()) {
                // Missing content: the level is played without a shield rather than not at all.
                Log::Warning(Cat("World '", worldConfig.worldId, "' has a shield chance of ",
                                 worldConfig.shieldChance, " but no shield templates: level ", levelIndex,
                                 " gets no shield"));
            } else {
                const int count = static_cast<int>(worldConfig.shieldTemplates.size());
                shieldTemplate = worldConfig.shieldTemplates[random.Int(0, count)];
                Log::Info(Cat("SHIELD IN LEVEL: ", TemplateName(shieldTemplate)));
            }
        }

        if (worldIndex > 2 || (worldIndex == 2 && levelIndex >= 6)) {
            // The draw comes before the check for patterns, so an empty list still uses it up.
            if (random.Real(0.0f, 1.0f) < worldConfig.rotationPatternChance &&
                !worldConfig.rotationPatterns.empty()) {
                const int count = static_cast<int>(worldConfig.rotationPatterns.size());
                rotationPattern = worldConfig.rotationPatterns[random.Int(0, count)];
            }
        }

        if (worldConfig.propellerLevelChance > 0.0f &&
            (worldIndex > 1 || (worldIndex == 1 && levelIndex >= 21))) {
            if (random.Real(0.0f, 1.0f) < worldConfig.propellerLevelChance)
                propellerBubbleChance = random.Real(0.0f, 0.5f);
        }
    }

    // Rock covers only zones of radius 7 or less, so a planet that starts further out gets none.
    rockZoneChance = 0.0f;
    if (startRadius <= 7 && worldConfig.rockLevelChance > 0.0f) {
        if (random.Value() < worldConfig.rockLevelChance) {
            const float v = random.Value();
            // About 74 in 100 levels with rock get the lower range, the rest the higher one.
            rockZoneChance = v < 0.74f ? random.Real(0.1f, 0.3f) : random.Real(0.3f, 0.7f);
        }
    }
}

bool LevelConfig::IsExtraBigLevel(int levelIndex) {
    return levelIndex >= 7 && levelIndex % 5 == 0;
}

bool LevelConfig::IsBigThinLevel(int levelIndex) {
    return !IsExtraBigLevel(levelIndex) && levelIndex % 6 == 0;
}

void LevelConfig::CapOuterRadius(int& layers, int& startRadius) {
    if (startRadius + layers <= kMaxOuterRadius) return;
    // With 9 layers at radius 9 the tie takes the layers down to 17 - 9 = 8.
    if (startRadius > layers)
        startRadius = kMaxOuterRadius - layers;
    else
        layers = kMaxOuterRadius - startRadius;
}

void LevelConfig::ClampSize(int& layers, int& startRadius) {
    if (startRadius <= 2) {
        startRadius = 2;
        if (layers <= 1) layers = 2;
    } else if (layers < 1) {
        layers = 1;
    }
    if (layers > kMaxLayers) layers = kMaxLayers;
}

// One draw serves all candidates because each miss takes its chance off v. With Spiral at 0.3 and
// Striped at 0.2, v = 0.4 misses Spiral, leaves 0.1 and picks Striped; v = 0.6 misses both and
// gives Voronoi.
game::PatternType LevelConfig::PickPattern(const std::vector<PatternChance>& candidates, float v) {
    for (const PatternChance& candidate : candidates) {
        if (v <= candidate.Chance) return candidate.PatternType;
        v -= candidate.Chance;
    }
    return game::PatternType::Voronoi;
}

int LevelConfig::CalculateNumberOfBubblesInLayer(float sphereRadius) {
    // Radius 4 gives 12.566371 * 16 = 201.06, rounded up to 202.
    return static_cast<int>(std::ceil(kFourPi * sphereRadius * sphereRadius));
}

// Two layers from radius 4 give 202 + 315 = 517.
int LevelConfig::CalculateTotalBubbles() const {
    int total = 0;
    for (int i = 0; i < layers; ++i)
        total += CalculateNumberOfBubblesInLayer(static_cast<float>(startRadius + i));
    return total;
}

std::string_view LevelConfig::LevelTypeName(LevelType type) {
    const int i = static_cast<int>(type);
    if (i < 0 || i >= static_cast<int>(kLevelTypeNames.size())) return "Unknown";
    return kLevelTypeNames[i];
}

std::optional<LevelConfig::LevelType> LevelConfig::ParseLevelType(std::string_view name) {
    for (size_t i = 0; i < kLevelTypeNames.size(); ++i)
        if (kLevelTypeNames[i] == name) return static_cast<LevelType>(i);
    return std::nullopt;
}

}  // namespace game
