/*
 * Counts a coin when it starts, counts it again as collected when it falls low enough, and
 * destroys it further down.
 */
#include "game/shooting/BonusLevelCoin.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/planet/Level.h"

namespace game {

void BonusLevelCoin::OnStart() {
    ++TotalBonusCoinsSpawned;
}

void BonusLevelCoin::OnUpdate() {
    const float y = GetTransform().Position().y;
    // The flag keeps later frames from counting the coin again. This check precedes the removal,
    // so a coin that drops past both heights in one frame still counts.
    if (y < kCollectHeight && !collected) {
        ++TotalBonusCoinsCollected;
        collected = true;
        ReportCollected();
    }
    if (y < kLostHeight && !GetObject().IsDestroyQueued()) GetWorld().Destroy(&GetObject());
}

void BonusLevelCoin::ReportCollected() {
    Level* level = GetWorld().FindFirst<Level>(true);
    if (!level) {
        engine::Log::Info("BonusLevelCoin: no level in the scene to report the collected coin to");
        return;
    }
    // The level controller counts it toward the score and lets the funnel tick.
    level->onBubbleCollected.Raise(kGold);
}

}  // namespace game
