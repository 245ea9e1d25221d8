#pragma once
// The root of the game's configuration: the worlds in play order, the looks of the gem rarities and
// the ad pacing values (two of which the remote configuration may replace at start).
#include <vector>

#include "game/config/Gem.h"
#include "game/config/GemRarity.h"
#include "game/config/WorldConfig.h"

namespace game {

struct GameConfig {
    std::vector<WorldConfig> worlds;
    std::vector<GemRarity> gemRarities;
    int intTimer = 120;       // seconds since the last interstitial before another may show
    int intStartLevel = 15;   // interstitials only once this many levels have been played
    int rewardedTimer = 140;  // seconds since the last rewarded ad before an interstitial may show
    float comboTime = 2.0f;   // seconds within which consecutive zone hits make a combo

    // The first description of that rarity, or nullptr when there is none.
    const GemRarity* GetGemRarityConfig(Gem::GemRarity rarity) const;
};

}  // namespace game
