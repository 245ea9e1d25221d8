#pragma once
// A feedback step that writes a text into a text element, optionally the localization table's text
// for a key. Restoring puts the text that was there before back.
#include <string>

#include "engine/core/Ref.h"
#include "engine/feedback/FeedbackStepOf.h"
#include "engine/render/TextRenderer.h"

namespace Kettlewick {

class TextSetFeedback : public engine::FeedbackStepOf<TextSetFeedback> {
  public:
    // Found on the sequence's object (or below it) when not set.
    engine::Ref<engine::TextRenderer> TargetText;
    std::string NewText = "Hello World";
    std::string LocaleID;  // a "$" key; when set, its text replaces NewText at play
    bool IgnoreLocalizationInEditor = false;

    void Play(const engine::Vec3& position, float intensity) override;
    void Restore() override;

    // NewText, or the table's text for localeId when there is one: shared by the text steps. An empty
    // answer keeps the authored NewText.
    static void Localize(std::string& newText, const std::string& localeId, bool ignoreInEditor);

  private:
    engine::TextRenderer* Target();

    std::string _initialText;
    bool _played = false;  // Restore has something to put back
};

}  // namespace Kettlewick
