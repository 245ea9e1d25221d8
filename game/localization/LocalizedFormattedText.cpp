/*
 * Fills the "{$key}" placeholders of an authored text and writes the result into the text element
 * of the same object. OnCreate writes once and subscribes to language changes; a change that
 * arrives while the component is inactive only sets a flag, which OnEnable turns into one update.
 * Without a service the text is still written, with its placeholders removed.
 */
#include "game/localization/LocalizedFormattedText.h"

#include "engine/core/Object.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/TextCase.h"

namespace game {
namespace {

// A word character of a key: letters, digits and "_" (bytes of non-ASCII letters count too).
bool IsKeyCharacter(char c) {
    // Plain char may be signed, which would make bytes from 0x80 up negative and fail the last
    // test.
    const auto b = static_cast<unsigned char>(c);
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_' ||
           b >= 0x80;
}

}  // namespace

std::string LocalizedFormattedText::Fill(std::string_view base, const LocalizationManager* service) {
    std::string out;
    out.reserve(base.size());
    std::size_t i = 0;
    while (i < base.size()) {
        // "{$" one or more key characters "}".
        if (base[i] == '{' && i + 1 < base.size() && base[i + 1] == '$') {
            std::size_t end = i + 2;
            while (end < base.size() && IsKeyCharacter(base[end])) ++end;
            if (end > i + 2 && end < base.size() && base[end] == '}') {
                // The key keeps its "$" but not the braces: "{$sound}" at i = 0 has end = 7, so
                // substr(1, 6) gives "$sound".
                const std::string_view key = base.substr(i + 1, end - i - 1);
                if (service) out += service->GetText(key);
                i = end + 1;
                continue;
            }
        }
        // A "{$" without a key or a closing brace also lands here and is copied as ordinary text.
        out.push_back(base[i]);
        ++i;
    }
    return out;
}

void LocalizedFormattedText::OnCreate() {
    auto* own = GetObject().GetComponent<engine::TextRenderer>();
    if (!own) return;
    text = own;
    UpdateText();
    if (LocalizationManager* service = LocalizationManager::Service())
        service->onLanguageUpdate.AddListener([this] { OnLanguageUpdate(); }, this);
}

void LocalizedFormattedText::OnEnable() {
    if (!_staleWhileDisabled) return;
    _staleWhileDisabled = false;
    UpdateText();
}

void LocalizedFormattedText::OnLanguageUpdate() {
    if (IsActiveAndEnabled())
        UpdateText();
    else
        _staleWhileDisabled = true;
}

void LocalizedFormattedText::UpdateText() {
    engine::TextRenderer* target = text.Get();
    if (!target || baseText.empty()) return;
    const std::string filled = Fill(baseText, LocalizationManager::Service());
    target->SetText(upperCase ? TextCase::ToUpper(filled) : filled);
}

}  // namespace game
