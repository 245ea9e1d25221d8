#pragma once
// The price on the continue button; written again every time the button shows, so a second continue
// shows the doubled price.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class TextRenderer;
}  // namespace engine

namespace game {

class MainScene;

class ContinueButtonAmountText : public engine::Component {
  public:
    engine::Ref<MainScene> _main;
    engine::Ref<engine::TextRenderer> _text;

    void OnCreate() override;
    void OnEnable() override;

  private:
    void FindTextElement();
    void WritePrice();
};

}  // namespace game
