/*
 * Writes one key's text into the text element of the same object and rewrites it on language
 * changes. A change that arrives while the component is inactive waits for OnEnable. OnCreate
 * subscribes only if a service already exists, so the service's Init has to run first.
 */
#include "game/localization/LocalizedText.h"

#include "engine/core/Object.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/TextCase.h"

namespace game {

void LocalizedText::OnCreate() {
    LocalizationManager* service = LocalizationManager::Service();
    auto* own = GetObject().GetComponent<engine::TextRenderer>();
    if (!service || !own) return;
    text = own;
    UpdateText();
    service->onLanguageUpdate.AddListener([this] { OnLanguageUpdate(); }, this);
}

void LocalizedText::OnEnable() {
    if (!_staleWhileDisabled) return;
    _staleWhileDisabled = false;
    UpdateText();
}

void LocalizedText::OnLanguageUpdate() {
    if (IsActiveAndEnabled())
        UpdateText();
    else
        _staleWhileDisabled = true;
}

void LocalizedText::UpdateText() {
    engine::TextRenderer* target = text.Get();
    if (!target || stringId.empty()) return;
    LocalizationManager* service = LocalizationManager::Service();
    if (!service) return;
    const std::string s = service->GetText(stringId);
    // Returning before SetText keeps whatever was shown earlier, even if that was written in
    // another language.
    if (s.empty()) return;
    target->SetText(upperCase ? TextCase::ToUpper(s) : s);
}

}  // namespace game
