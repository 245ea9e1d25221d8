#pragma once
// The record of a finished level, kept by the game state for the gem creator: one (colour, size)
// pair per zone popped or fallen, the pearls actually collected and the level's type.
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "game/config/LevelConfig.h"

namespace game {

struct LevelResult {
    std::vector<std::pair<engine::Color, int>> ColorPearlPairs;  // colour, build-time bubble count
    int TotalPearls = 0;
    int BallsLeft = 0;
    LevelConfig::LevelType LevelType = LevelConfig::LevelType::Normal;

    void AddColorPearlPair(const engine::Color& color, int count) {
        ColorPearlPairs.emplace_back(color, count);
    }
    // "Color Zones: <pairs>, Total Pearls: <sum of the pairs' counts>".
    std::string ToString() const;
};

}  // namespace game
