#pragma once
// The system language as a column code of the text table. The codes are the table's own, so a few
// are older than today's standard ones: Hebrew is "IW", Indonesian "IN", Belarusian "BY",
// Serbo-Croatian "SH" and Chinese in traditional script "ZT".
#include <string>
#include <string_view>

namespace game {

class LanguageHelper {
  public:
    // The code of the language the system reports (engine::Services::System()); "EN" for a language
    // the table has no code for.
    static std::string Get2LetterISOCodeFromSystemLanguage();
    // The code of a language by its English name ("French" -> "FR"); "EN" for any other name.
    static std::string CodeForLanguage(std::string_view systemLanguage);
};

}  // namespace game
