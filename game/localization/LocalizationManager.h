#pragma once
// The text-translation service the game state creates once and keeps for the whole run.
//
// The language is English and no text table is read yet, so every key gives the empty text and each
// caller shows its own fallback (its authored text or a built-in English one). FormatText is
// complete.
#include <string>
#include <string_view>
#include <vector>

namespace game {

class LocalizationManager {
  public:
    // The languages the game offers and the localized text table.
    void Init(const std::vector<std::string>& availableLanguageList, std::string_view localeText);

    // The text for a "$" key in the current language; the empty text when there is none.
    std::string GetText(std::string_view key) const;

    // Puts value into the text's "{...}" placeholder; the whole result in upper case when toUpper.
    static std::string FormatText(std::string_view input, std::string_view value, bool toUpper);
    static std::string FormatText(std::string_view input, int value, bool toUpper) {
        return FormatText(input, std::to_string(value), toUpper);
    }

    const std::string& CurrentLang() const { return langCode; }
    void SetCurrentLang(std::string code) { langCode = std::move(code); }

    std::vector<std::string> availableLanguages = {"EN", "FR", "ES", "DE"};
    std::string langCode = "EN";
    std::string locale;  // the table's text as given to Init
};

}  // namespace game
