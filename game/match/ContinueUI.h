#pragma once
// The continue screen's choice of button: the continue for coins, or its greyed twin when the coins
// do not reach the price. Chosen again every time the screen shows.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Object;
}  // namespace engine

namespace game {

class MainScene;

class ContinueUI : public engine::Component {
  public:
    engine::Ref<engine::Object> continueButton;
    engine::Ref<engine::Object> continueNotEnoughButton;
    engine::Ref<MainScene> _main;

    void initState();

    void OnStart() override { initState(); }
    void OnEnable() override { initState(); }
};

}  // namespace game
