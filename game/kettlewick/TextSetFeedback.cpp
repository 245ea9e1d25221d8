/*
 * Play finds the text element, lets Localize replace NewText, saves the element's current text and
 * then writes the new one, and Restore writes the saved text back once a Play has succeeded.
 */
#include "game/kettlewick/TextSetFeedback.h"

#include "engine/core/Log.h"
#include "game/kettlewick/FeedbackTextTarget.h"
#include "game/localization/LocalizationManager.h"

namespace Kettlewick {

// newText stays untouched on each early return: localization ignored while authoring, no key, or
// no service.
void TextSetFeedback::Localize(std::string& newText, const std::string& localeId, bool ignoreInEditor) {
    if (ignoreInEditor && engine::Dev::IsAuthoringEnvironment()) return;
    if (localeId.empty()) return;
    const game::LocalizationManager* service = game::LocalizationManager::Service();
    if (!service) return;
    std::string text = service->GetText(localeId);
    if (!text.empty()) newText = std::move(text);
}

engine::TextRenderer* TextSetFeedback::Target() {
    if (!TargetText) TargetText = FeedbackTextTarget::FindOnOwner(*this);
    return TargetText.Get();
}

void TextSetFeedback::Play(const engine::Vec3&, float) {
    engine::TextRenderer* target = Target();
    if (!target) {
        engine::Log::Info(
            engine::Log::Cat("Feedback: text set ", Describe(), " has no text element; nothing written"));
        return;
    }
    Localize(NewText, LocaleID, IgnoreLocalizationInEditor);
    // Has to come before SetText, or Restore would only repeat the new text.
    _initialText = target->GetText();
    _played = true;
    target->SetText(NewText);
}

void TextSetFeedback::Restore() {
    engine::TextRenderer* target = TargetText.Get();
    if (!target || !_played) return;
    target->SetText(_initialText);
}

}  // namespace Kettlewick
