#include "game/localization/LocalizationManager.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

namespace game {

void LocalizationManager::Init(const std::vector<std::string>& availableLanguageList,
                               std::string_view localeText) {
    locale = std::string(localeText);
    availableLanguages = availableLanguageList;
}

std::string LocalizationManager::GetText(std::string_view /*key*/) const {
    return {};
}

std::string LocalizationManager::FormatText(std::string_view input, std::string_view value, bool toUpper) {
    std::string result(input);
    // The placeholder is the first match of "{", then as many characters other than ")" as possible,
    // then "}": from a "{", the last "}" before the next ")". Both the whole match and its inner text
    // are tried as the placeholder's name, so "{0}" is replaced whichever way the text was written.
    std::optional<std::pair<std::string, std::string>> groups;
    for (std::size_t open = input.find('{'); open != std::string_view::npos && !groups;
         open = input.find('{', open + 1)) {
        const std::size_t stop = std::min(input.find(')', open + 1), input.size());
        const std::size_t close = input.substr(0, stop).rfind('}');
        if (close == std::string_view::npos || close <= open) continue;
        groups.emplace(std::string(input.substr(open, close - open + 1)),
                       std::string(input.substr(open + 1, close - open - 1)));
    }
    if (groups) {
        for (const std::string& group : {groups->first, groups->second}) {
            const std::string placeholder = "{" + group + "}";
            std::size_t at = 0;
            while ((at = result.find(placeholder, at)) != std::string::npos) {
                result.replace(at, placeholder.size(), value);
                at += value.size();
            }
        }
    }
    if (toUpper)
        for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

}  // namespace game
