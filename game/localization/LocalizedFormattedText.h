#pragma once
// Shows an authored text whose "{$key}" placeholders are replaced by the table's texts, in the text
// element of its own object, and follows the language when it changes:
//   baseText = "{$sound} / {$music}"  ->  "Sound / Music", "Sons / Musique", ...
// A key the table lacks becomes the empty text.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/TextRenderer.h"

namespace game {

class LocalizationManager;

class LocalizedFormattedText : public engine::Component {
  public:
    std::string baseText;
    bool upperCase = false;
    engine::Ref<engine::TextRenderer> text;  // the own object's text element, taken when first activated

    // Writes the filled-in text (also callable by authored wiring).
    void UpdateText();
    // baseText with every "{$key}" replaced by the service's text for the key (empty without one).
    static std::string Fill(std::string_view baseText, const LocalizationManager* service);

    void OnCreate() override;
    void OnEnable() override;

  private:
    void OnLanguageUpdate();
    bool _staleWhileDisabled = false;
};

}  // namespace game
