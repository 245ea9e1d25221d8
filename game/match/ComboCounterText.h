#pragma once
// The combo text: the combo word and how many zones were popped in a row within the combo time.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class TextRenderer;
}  // namespace engine

namespace game {

class ComboCounterText : public engine::Component {
  public:
    engine::Ref<engine::TextRenderer> text;

    // Called on the combo event: the second zone within the combo time shows the word and 2.
    void UpdateText();

    void OnCreate() override;
};

}  // namespace game
