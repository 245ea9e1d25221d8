#pragma once
// How the gems of one rarity look: the rarity's colour and the pools a gem display picks its
// material, cut and cavity texture from.
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "game/config/Gem.h"

namespace game {

struct GemRarity {
    Gem::GemRarity rarity = Gem::GemRarity::Common;
    engine::Color color = engine::Color::White();
    // Asset names until the renderer has material, mesh and texture assets to point at.
    std::vector<std::string> materials;
    std::vector<std::string> gemMeshes;
    std::vector<std::string> cavityTextures;  // one per entry of gemMeshes
};

}  // namespace game
