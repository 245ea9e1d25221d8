#pragma once
// The text-translation service: the game state creates it once and keeps it for the whole run.
//
// Init takes the languages the game offers and the localized text table, picks the system's language
// when it is offered (English otherwise) and reads the table. GetText answers a "$" key in the
// current language; a key the table lacks gives the empty text, and each caller then shows its own
// fallback (its authored text or a built-in English one).
//
// The service that was initialised last and still exists is reachable through Service(), so that
// text components can ask it without knowing the game state.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EventChannel.h"
#include "game/localization/LocalizationData.h"

namespace game {

class LocalizationManager {
  public:
    LocalizationManager() = default;
    ~LocalizationManager();
    LocalizationManager(const LocalizationManager&) = delete;
    LocalizationManager& operator=(const LocalizationManager&) = delete;

    // Raised after the table has been (re)loaded and whenever the current language changes, so that
    // the texts on screen can follow.
    engine::CallbackList onLanguageUpdate{"onLanguageUpdate"};

    // The languages the game offers, the table's text, and reads the table.
    void Init(const std::vector<std::string>& availableLanguageList, std::string_view localeText);
    // Steps of Init: the system's language when offered, else English; then the table.
    void SetDeviceLanguageIfPossible();
    void LoadLocalizationData();

    // The text for a "$" key in the current language (English where the cell says "*"); the empty
    // text when the key is not in the table or no table has been read.
    std::string GetText(std::string_view key) const;

    // Puts value into the text's "{...}" placeholder; the whole result in upper case when toUpper.
    static std::string FormatText(std::string_view input, std::string_view value, bool toUpper);
    static std::string FormatText(std::string_view input, int value, bool toUpper) {
        return FormatText(input, std::to_string(value), toUpper);
    }

    const std::string& CurrentLang() const { return langCode; }
    // Any code may be set (the debug menu cycles through availableLanguages); a language the table
    // has no column for shows English.
    void SetCurrentLang(std::string code);

    // The table as read, or null before Init.
    const LocalizationData* Data() const { return _localization ? &*_localization : nullptr; }

    // The initialised service that still exists (the game state's), or null.
    static LocalizationManager* Service();

    std::vector<std::string> availableLanguages = {"EN", "FR", "ES", "DE"};
    std::string langCode = "EN";
    std::string locale;         // the table's text as given to Init
    std::string forceLanguage;  // kept with the authored data; no behaviour reads it

  private:
    bool _inited = false;  // never set: Init is called once, by the game state
    std::optional<LocalizationData> _localization;
    [[maybe_unused]] int _overrideLocale = -1;  // kept with the authored data; no behaviour reads it
};

}  // namespace game
