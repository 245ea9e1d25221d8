/*
 * Builds a one-line summary of a level result, summing the pairs' counts instead of reading
 * TotalPearls.
 */
#include "game/state/LevelResult.h"

#include "engine/core/Log.h"

namespace game {

std::string LevelResult::ToString() const {
    long long sum = 0;
    for (const auto& pair : ColorPearlPairs) sum += pair.second;
    return engine::Log::Cat("Color Zones: ", ColorPearlPairs.size(), ", Total Pearls: ", sum);
}

}  // namespace game
