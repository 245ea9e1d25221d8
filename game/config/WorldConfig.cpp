/*
 * Prices a world's next gem: the count of gems kept doubles as the index into the prices.
 */
#include "game/config/WorldConfig.h"

namespace game {

int WorldConfig::GetNextGemValue(int ownedGemsNotStolen, bool quickProgress) const {
    if (quickProgress) return kQuickProgressPrice;
    if (ownedGemsNotStolen >= 0 && ownedGemsNotStolen < static_cast<int>(gemValues.size()))
        return gemValues[ownedGemsNotStolen];
    return kNoGemLeftPrice;
}

}  // namespace game
