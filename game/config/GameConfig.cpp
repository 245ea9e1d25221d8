/*
 * Looks up a rarity's entry in gemRarities; the first match wins, none gives null.
 */
#include "game/config/GameConfig.h"

namespace game {

const GemRarity* GameConfig::GetGemRarityConfig(Gem::GemRarity rarity) const {
    for (const GemRarity& config : gemRarities)
        if (config.rarity == rarity) return &config;
    return nullptr;
}

}  // namespace game
