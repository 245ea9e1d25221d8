#pragma once
// One world of the game: its gems' prices and rarities, the settings its generated levels are drawn
// from, its hand-made levels and the looks of its menu, sky and planet. Authored once, shared, never
// written while the game runs.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Template.h"
#include "game/config/ColorPalette.h"
#include "game/config/Gem.h"
#include "game/config/LevelConfig.h"

namespace game {

struct WorldConfig {
    // A gem price no world can pay: the world has no gem left to make.
    static constexpr int kNoGemLeftPrice = 500000;
    // Every gem costs this much while the quick-progress debug switch is on.
    static constexpr int kQuickProgressPrice = 100;

    std::string worldId = "UNIQUE_WORLD_ID";  // stored in every unlocked gem of the world

    std::vector<std::shared_ptr<const ColorPalette>> colorPalettes;      // used when there is no auto palette
    std::vector<std::shared_ptr<const ColorPalette>> autoColorPalettes;  // a level draws a subset of one
    int autoColorPaletteMinColors = 2;
    int autoColorPaletteMaxColors = 6;

    // Hand-made levels by level index; an empty entry means the level is generated.
    std::vector<std::shared_ptr<const LevelConfig>> overrideLevels;

    // Pearl price of each gem of the world in unlock order; its length is the world's gem count.
    std::vector<int> gemValues;

    // Asset names until the renderer has material assets to point at.
    std::string backgroundMaterialMenu;
    std::string backgroundMaterialSkybox;

    engine::Template decorTemplate;

    float satelliteChance = 0.0f;
    std::vector<engine::Template> satelliteTemplates;
    std::vector<engine::Template> shieldTemplates;
    float shieldChance = 0.0f;
    int ballAdjustment = 0;
    float spiralPatternChance = 0.0f;
    float stripePatternChance = 0.0f;
    float rotationPatternChance = 0.0f;
    std::vector<engine::Template> rotationPatterns;
    float propellerLevelChance = 0.0f;
    float rockLevelChance = 0.0f;
    std::vector<engine::Template> giftBoxTemplates;
    std::vector<engine::Template> giftTemplates;
    int continuePrice = 50;
    engine::Template planetTemplate;
    std::shared_ptr<const LevelConfig> bonusLevelConfig;  // none: the world has no bonus level
    engine::Template CutsceneNewWorldTemplate;
    std::vector<Gem::GemRarity> allowedRarities;

    // Pearl price of the world's next gem, given how many of its gems the player keeps (stolen ones
    // do not count).
    int GetNextGemValue(int ownedGemsNotStolen, bool quickProgress) const;
};

}  // namespace game
