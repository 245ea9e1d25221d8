#pragma once
// The root of a streak item: a reward placed on the core meter's ring that fires when the hit streak
// reaches its place. What it grants is wired to its notifications.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/EventChannel.h"

namespace game {

class StreakItem : public engine::Component {
  public:
    int hits = 0;
    engine::CallbackList onStreak;
    std::shared_ptr<engine::EventChannel<>> streakItemEvent;
    int minWorldIndex = 0;
    int minLevelIndex = 0;

    bool OfferedAt(int worldIndex, int levelIndex) const {
        return minWorldIndex <= worldIndex && minLevelIndex <= levelIndex;
    }
    void Go() {
        onStreak.Invoke();
        if (streakItemEvent) streakItemEvent->Raise();
    }
};

}  // namespace game
