/*
 * Maps a locale name to a language name and hands checked web addresses to an installed handler.
 * SystemLanguage() picks the locale from the environment and passes it to LanguageFromLocale(),
 * which lower-cases it, cuts it at the first separator and searches kLanguages, with Chinese
 * handled apart because its name depends on what follows the language code. OpenUrl() runs
 * IsWebAddress() first, then records the address, then calls the handler, so a refused address
 * leaves no trace in _openedUrls.
 */
#include "engine/services/LocalSystem.h"

#include <cctype>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct LanguageCode {
    const char* code;
    const char* name;
};

// ISO 639 codes (and the older ones some systems still report) to the language names the game's
// language table is keyed by. The languages of the former Yugoslavia share one name there.
constexpr LanguageCode kLanguages[] = {
    {"af", "Afrikaans"},      {"ar", "Arabic"},         {"eu", "Basque"},         {"be", "Belarusian"},
    {"bg", "Bulgarian"},      {"ca", "Catalan"},        {"zh", "Chinese"},        {"cs", "Czech"},
    {"da", "Danish"},         {"nl", "Dutch"},          {"en", "English"},        {"et", "Estonian"},
    {"fo", "Faroese"},        {"fi", "Finnish"},        {"fr", "French"},         {"de", "German"},
    {"el", "Greek"},          {"he", "Hebrew"},         {"iw", "Hebrew"},         {"hu", "Hungarian"},
    {"is", "Icelandic"},      {"id", "Indonesian"},     {"in", "Indonesian"},     {"it", "Italian"},
    {"ja", "Japanese"},       {"ko", "Korean"},         {"lv", "Latvian"},        {"lt", "Lithuanian"},
    {"no", "Norwegian"},      {"nb", "Norwegian"},      {"nn", "Norwegian"},      {"pl", "Polish"},
    {"pt", "Portuguese"},     {"ro", "Romanian"},       {"ru", "Russian"},        {"sh", "Serbo-Croatian"},
    {"sr", "Serbo-Croatian"}, {"hr", "Serbo-Croatian"}, {"bs", "Serbo-Croatian"}, {"sk", "Slovak"},
    {"sl", "Slovenian"},      {"es", "Spanish"},        {"sv", "Swedish"},        {"th", "Thai"},
    {"tr", "Turkish"},        {"uk", "Ukrainian"},      {"vi", "Vietnamese"},     {"hi", "Hindi"},
};

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char can hold for bytes above 0x7f.
std::string Lower(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

// Chinese is named by its script: traditional where the script or the region says so, simplified
// where they say that, plain "Chinese" when neither is given.
std::string ChineseVariant(const std::string& locale) {
    const std::size_t sep = locale.find_first_of("_-");
    if (sep == std::string::npos) return "Chinese";
    // Only the start of the rest is compared, so an encoding after the region does no harm:
    // "zh_tw.utf-8" leaves "tw.utf-8", which matches "tw". In "zh_hans_hk" the script comes first
    // and decides, giving simplified.
    const std::string rest = locale.substr(sep + 1);
    for (const char* mark : {"hant", "tw", "hk", "mo"})
        if (rest.compare(0, std::char_traits<char>::length(mark), mark) == 0) return "Chinese (traditional)";
    for (const char* mark : {"hans", "cn", "sg"})
        if (rest.compare(0, std::char_traits<char>::length(mark), mark) == 0) return "Chinese (simplified)";
    return "Chinese";
}

}  // namespace

std::string LocalSystem::LanguageFromLocale(std::string_view locale) {
    const std::string lower = Lower(locale);
    // Without a separator find_first_of gives npos and substr keeps the whole text. "pt_br.utf-8"
    // becomes "pt", and "c.utf-8" becomes "c", which the next line treats as English.
    const std::string language = lower.substr(0, lower.find_first_of("_-.@"));
    if (language.empty() || language == "c" || language == "posix") return "English";
    if (language == "zh") return ChineseVariant(lower);
    for (const auto& entry : kLanguages)
        if (language == entry.code) return entry.name;
    return "Unknown";
}

std::string LocalSystem::SystemLanguage() const {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable that is set but empty counts as unset, so the next one gets its turn.
        if (value != nullptr && *value != '\0') return LanguageFromLocale(value);
    }
    return "English";
}

bool LocalSystem::IsWebAddress(std::string_view url) {
    const std::string lower = Lower(url.substr(0, 8));
    std::size_t hostStart;
    if (lower.rfind("https://", 0) == 0)
        hostStart = 8;
    else if (lower.rfind("http://", 0) == 0)
        hostStart = 7;
    else
        return false;
    if (url.size() <= hostStart || url[hostStart] == '/') return false;
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass, so UTF-8 text in an address is accepted.
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

bool LocalSystem::OpenUrl(std::string_view url) {
    if (!IsWebAddress(url)) {
        Log::Warning(Log::Cat("Not a web address, not opened: \"", url, "\""));
        return false;
    }
    // Recorded before the handler is looked at, so the address is listed even when this method
    // returns false below.
    _openedUrls.emplace_back(url);
    if (!_urlHandler) {
        Log::Info(Log::Cat("No browser available; the page is ", url));
        return false;
    }
    const bool opened = _urlHandler(_openedUrls.back());
    if (!opened) Log::Warning(Log::Cat("The browser could not open ", url));
    return opened;
}

}  // namespace engine
