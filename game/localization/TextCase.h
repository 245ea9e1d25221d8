#pragma once
// Letter case and letter tests on UTF-8 texts, for the languages the game ships: the Latin letters
// with their accents, Greek and Cyrillic. Texts shown in capitals ("NIVEAU 3 TERMINÉ") must not keep
// their accented letters small.
#include <string>
#include <string_view>

namespace game {

class TextCase {
  public:
    // Every letter in upper case; "ß" becomes "SS", as German writes it in capitals. Characters
    // without an upper-case form stay as they are.
    static std::string ToUpper(std::string_view utf8);
    static char32_t ToUpper(char32_t c);
    // A letter or a digit of any script (what a typing sound should follow); spaces, punctuation,
    // symbols and emoji are not.
    static bool IsLetterOrDigit(char32_t c);
};

}  // namespace game
