#pragma once
// A coin that falls out of a bonus bubble in a bonus level. It is counted once when it has fallen past
// a fixed height (a coin still resting above it never counts) and removed further down. The counters
// are shared by every coin of the level; the level controller clears them when a level starts and the
// HUD shows the collected one.
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace game {

class BonusLevelCoin : public engine::Component {
  public:
    // Below this height a coin counts as collected.
    static constexpr float kCollectHeight = -10.0f;
    // Below this height it goes.
    static constexpr float kLostHeight = -50.0f;
    // The colour a collected coin is reported with.
    static constexpr engine::Color kGold{1.0f, 0.78f, 0.22f, 1.0f};

    static inline int TotalBonusCoinsSpawned = 0;
    static inline int TotalBonusCoinsCollected = 0;
    static void ResetCounters() {
        TotalBonusCoinsSpawned = 0;
        TotalBonusCoinsCollected = 0;
    }

    bool collected = false;

    void OnStart() override;
    void OnUpdate() override;

  private:
    void ReportCollected();
};

}  // namespace game
