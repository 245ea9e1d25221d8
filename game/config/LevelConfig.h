#pragma once
// The configuration of one level: hand-made (tutorial and bonus levels) or filled at run time from
// the world's settings by GenerateLevelParameters. A level always works on its own copy, so nothing a
// level decides ever leaks into the shared, authored configuration.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "game/config/ColorPalette.h"
#include "game/config/PatternType.h"

namespace game {

struct WorldConfig;

struct LevelConfig {
    // The numbers are authored into hand-made levels, so they never change.
    enum class LevelType { Normal = 0, Bonus = 1, Boss = 2, Warson = 3 };

    // A candidate colour pattern and its chance, used while generating a level.
    struct PatternChance {
        game::PatternType PatternType = game::PatternType::Voronoi;
        float Chance = 0.0f;
        float MaxRadius = 0.0f;
        float MinRadius = 0.0f;
    };

    // The planet may reach at most this radius, and hold at most this many layers.
    static constexpr int kMaxOuterRadius = 17;
    static constexpr int kMaxLayers = 6;
    // A Striped level has at most this many layers: the stripes of more would blur into each other.
    static constexpr int kMaxStripedLayers = 3;

    LevelType levelType = LevelType::Normal;
    int layers = 4;
    int startRadius = 4;  // radius of the innermost layer; layer i has radius startRadius + i
    int minSeeds = 2;
    int maxSeeds = 2;
    int extraSeeds = 0;
    game::PatternType PatternType = game::PatternType::Voronoi;
    engine::Template tutorialTemplate;
    engine::Template menuTutorialTemplate;
    bool noStar = false;
    bool noSwitch = false;
    bool noSpecialBallsBar = false;
    int balls = -1;  // -1: the launcher computes the count; 0 hides the balls-left display
    std::shared_ptr<const ColorPalette> colorPalette;  // none: the colours are chosen from the world
    engine::Template rotationPattern;
    engine::Template forceBallTemplate;
    int randomSeed = -1;  // 0 or less: derived from the level and world indices
    engine::Template shieldTemplate;
    std::vector<engine::Template> startSatellites;
    engine::Template takeOverScreenBeforeLevelTemplate;
    engine::Template giftBeforeLevelTemplate;
    float propellerBubbleChance = 0.0f;
    float rockZoneChance = 0.0f;
    int satellitesInLevel = 0;
    engine::Template streakItem;
    int streakHit = -1;  // -1: the core display draws the ring position

    // Fills the size, seeds, pattern, satellites, shield, rotation, propellers and rocks of a level
    // from the world's settings, with draws from the shared level generator in a fixed order, so that
    // the same level and world indices always give the same level once the generator is seeded alike.
    void GenerateLevelParameters(int levelIndex, int worldIndex, const WorldConfig& worldConfig);
    // The same with draws from `random`.
    void GenerateLevelParameters(int levelIndex, int worldIndex, const WorldConfig& worldConfig,
                                 engine::RandomGenerator& random);

    // An estimate of the level's bubble count (the sum of its layers' sphere areas), used to preview
    // the level's size.
    int CalculateTotalBubbles() const;

    // The pure steps of the generation.
    // Every fifth level from index 10 on is extra big.
    static bool IsExtraBigLevel(int levelIndex);
    // Every sixth level (index 0 included) that is not extra big is big and thin.
    static bool IsBigThinLevel(int levelIndex);
    // Keeps startRadius + layers within kMaxOuterRadius: the larger of the two gives way, the layer
    // count on a tie.
    static void CapOuterRadius(int& layers, int& startRadius);
    // At least radius 2 (with two layers there) or one layer, and at most kMaxLayers layers.
    static void ClampSize(int& layers, int& startRadius);
    // Walks the candidates with the draw v: the first whose chance covers what is left of v wins;
    // Voronoi when none does.
    static game::PatternType PickPattern(const std::vector<PatternChance>& candidates, float v);

    static std::string_view LevelTypeName(LevelType type);
    static std::optional<LevelType> ParseLevelType(std::string_view name);

  private:
    static int CalculateNumberOfBubblesInLayer(float sphereRadius);
};

}  // namespace game
