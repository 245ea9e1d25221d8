/*
 * Picks the language, parses the text table and answers key lookups for the text components. Init
 * chooses the language before it reads the table, so listeners raised by the load already see the
 * chosen language; only then does the instance become the one Service() returns. Later language
 * changes reach listeners through the same onLanguageUpdate event. FormatText stands apart and
 * needs no table.
 */
#include "game/localization/LocalizationManager.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "game/localization/LanguageHelper.h"
#include "game/localization/TextCase.h"

namespace game {
namespace {

LocalizationManager*& RunningService() {
    static LocalizationManager* service = nullptr;
    return service;
}

}  // namespace

LocalizationManager::~LocalizationManager() {
    // Another instance may have been initialised since, so the pointer is cleared only when it
    // still refers to this one.
    if (RunningService() == this) RunningService() = nullptr;
}

LocalizationManager* LocalizationManager::Service() {
    return RunningService();
}

void LocalizationManager::Init(const std::vector<std::string>& availableLanguageList,
                               std::string_view localeText) {
    if (_inited) return;
    locale = std::string(localeText);
    availableLanguages = availableLanguageList;
    engine::Log::Info("LOCAL LANG IS");
    engine::Log::Info(engine::Services::System().SystemLanguage());
    SetDeviceLanguageIfPossible();
    LoadLocalizationData();
    RunningService() = this;
}

void LocalizationManager::SetDeviceLanguageIfPossible() {
    const std::string code = LanguageHelper::Get2LetterISOCodeFromSystemLanguage();
    // English stands unless the two-letter code is found in availableLanguages, so Init has to
    // fill that list first.
    langCode = "EN";
    // The choice is made again at every start; nothing is stored.
    if (std::find(availableLanguages.begin(), availableLanguages.end(), code) != availableLanguages.end())
        langCode = code;
}

void LocalizationManager::LoadLocalizationData() {
    _localization = LocalizationData::FromCSV(locale);
    onLanguageUpdate.Raise();
    engine::Log::Info("LOADED LOCALIZATION DATA!");
}

std::string LocalizationManager::GetText(std::string_view key) const {
    if (!_localization) return {};
    std::string text = _localization->GetTranslation(key, CurrentLang());
    if (text == "*") return _localization->GetTranslation(key, "EN");
    return text;
}

void LocalizationManager::SetCurrentLang(std::string code) {
    if (code == langCode) return;
    langCode = std::move(code);
    onLanguageUpdate.Raise();
}

std::string LocalizationManager::FormatText(std::string_view input, std::string_view value, bool toUpper) {
    std::string result(input);
    // The placeholder is the first match of "{", then as many characters other than ")" as possible,
    // then "}": from a "{", the last "}" before the next ")". Both the whole match and its inner text
    // are tried as the placeholder's name, so "{0}" is replaced whichever way the text was written.
    std::optional<std::pair<std::string, std::string>> groups;
    for (std::size_t open = input.find('{'); open != std::string_view::npos && !groups;
         open = input.find('{', open + 1)) {
        // Without a ")" find gives npos, which min turns into the text's end. In "Level {0}" open
        // is 6, stop is 9 and close is 8, giving the groups "{0}" and "0".
        const std::size_t stop = std::min(input.find(')', open + 1), input.size());
        const std::size_t close = input.substr(0, stop).rfind('}');
        if (close == std::string_view::npos || close <= open) continue;
        groups.emplace(std::string(input.substr(open, close - open + 1)),
                       std::string(input.substr(open + 1, close - open - 1)));
    }
    if (groups) {
        for (const std::string& group : {groups->first, groups->second}) {
            // Braces are added to both groups: for "{0}" the first pass looks for "{{0}}" and the
            // second for "{0}", which is the one that matches.
            const std::string placeholder = "{" + group + "}";
            std::size_t at = 0;
            while ((at = result.find(placeholder, at)) != std::string::npos) {
                result.replace(at, placeholder.size(), value);
                // Stepping over the inserted value keeps a value that itself contains the
                // placeholder from being replaced without end.
                at += value.size();
            }
        }
    }
    return toUpper ? TextCase::ToUpper(result) : result;
}

}  // namespace game
