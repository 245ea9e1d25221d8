/*
 * Turns a language's English name into the text table's code by searching a fixed list, with "EN"
 * as the answer when no name matches.
 */
#include "game/localization/LanguageHelper.h"

#include "engine/services/Services.h"

namespace game {
namespace {

struct LanguageCode {
    std::string_view language;
    std::string_view code;
};

// Plain "Chinese" and the simplified form share "ZH", and only the traditional form has its own
// code. The views point at string literals, so they stay valid for the whole run.
constexpr LanguageCode kCodes[] = {
    {"Afrikaans", "AF"},
    {"Arabic", "AR"},
    {"Basque", "EU"},
    {"Belarusian", "BY"},
    {"Bulgarian", "BG"},
    {"Catalan", "CA"},
    {"Chinese", "ZH"},
    {"Czech", "CS"},
    {"Danish", "DA"},
    {"Dutch", "NL"},
    {"English", "EN"},
    {"Estonian", "ET"},
    {"Faroese", "FO"},
    {"Finnish", "FI"},
    {"French", "FR"},
    {"German", "DE"},
    {"Greek", "EL"},
    {"Hebrew", "IW"},
    {"Hungarian", "HU"},
    {"Icelandic", "IS"},
    {"Indonesian", "IN"},
    {"Italian", "IT"},
    {"Japanese", "JA"},
    {"Korean", "KO"},
    {"Latvian", "LV"},
    {"Lithuanian", "LT"},
    {"Norwegian", "NO"},
    {"Polish", "PL"},
    {"Portuguese", "PT"},
    {"Romanian", "RO"},
    {"Russian", "RU"},
    {"Serbo-Croatian", "SH"},
    {"Slovak", "SK"},
    {"Slovenian", "SL"},
    {"Spanish", "ES"},
    {"Swedish", "SV"},
    {"Thai", "TH"},
    {"Turkish", "TR"},
    {"Ukrainian", "UK"},
    {"Vietnamese", "VI"},
    {"Chinese (simplified)", "ZH"},
    {"Chinese (traditional)", "ZT"},
};

}  // namespace

std::string LanguageHelper::CodeForLanguage(std::string_view systemLanguage) {
    // The comparison is exact, including case and brackets: "french" is not found and gives "EN".
    for (const LanguageCode& entry : kCodes)
        if (entry.language == systemLanguage) return std::string(entry.code);
    return "EN";
}

std::string LanguageHelper::Get2LetterISOCodeFromSystemLanguage() {
    return CodeForLanguage(engine::Services::System().SystemLanguage());
}

}  // namespace game
