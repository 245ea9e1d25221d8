#pragma once
// The bonus level's coin counter: the coins collected so far beside a coin icon, the pair kept
// centred as digits are added.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
class TextRenderer;
}  // namespace engine

namespace game {

class BonusCoinCounterUI : public engine::Component {
  public:
    engine::Ref<engine::TextRenderer> countText;
    engine::Ref<engine::Object> coin;

    // Where the icon's and the counter's x go for a count of `characters` digits.
    static float CoinX(int characters) { return -1.7f - 0.7f * static_cast<float>(characters); }
    static float CounterX(int characters) { return 0.35f * static_cast<float>(characters); }

    void OnStart() override;
    void OnUpdate() override;
};

}  // namespace game
