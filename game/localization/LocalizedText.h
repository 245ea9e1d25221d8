#pragma once
// Shows the table's text for one key in the text element of its own object, and follows the
// language when it changes. An empty answer (a key the table lacks, no localization service) leaves
// the authored text as it is.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/TextRenderer.h"

namespace game {

class LocalizedText : public engine::Component {
  public:
    std::string stringId;  // the "$" key
    bool upperCase = false;
    engine::Ref<engine::TextRenderer> text;  // the own object's text element, taken when first activated

    // Writes the key's text (also callable by authored wiring).
    void UpdateText();

    void OnCreate() override;
    void OnEnable() override;

  private:
    void OnLanguageUpdate();
    bool _staleWhileDisabled = false;  // the language changed while this was not shown
};

}  // namespace game
