#pragma once
// The size badge of the level about to be played (small, medium, large or extreme), from the same
// configuration and seed the level itself will use.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
}  // namespace engine

namespace game {

class LevelInfoUI : public engine::Component {
  public:
    enum class Size { Small, Medium, Large, Extreme };

    engine::Ref<engine::Object> small;
    engine::Ref<engine::Object> medium;
    engine::Ref<engine::Object> large;
    engine::Ref<engine::Object> extreme;

    static Size SizeFor(int totalBubbles) {
        if (totalBubbles < 1000) return Size::Small;
        if (totalBubbles < 3000) return Size::Medium;
        if (totalBubbles < 9000) return Size::Large;
        return Size::Extreme;
    }
    // The estimated bubbles of the current level (0 without a game state).
    static int CurrentLevelTotalBubbles();

    void OnStart() override;
};

}  // namespace game
