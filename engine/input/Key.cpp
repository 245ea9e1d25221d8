/*
 * Gives each key a printable name by using the enumerator's number as an index into a fixed table,
 * with a fallback for numbers outside it.
 */
#include "engine/input/Key.h"

#include <array>
#include <cstddef>

namespace engine {
namespace {

// The names must stand in the same order as the enumerators in Key.h, because nothing but the
// position ties them together. LeftControl is 0, Digit0 is 7, so Digit4 is 7 + 4 = 11; A is 17, so
// R is 17 + 17 = 34, and Z is 42, the last slot before Key::Count at 43. A key added in the middle
// of the enum needs its name at the same place here, or every later key reports its neighbour's
// name. The compiler catches one name too many, but one too few just leaves the last slot an empty
// view.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kNames = {"LeftControl",
                                                                                       "RightControl",
                                                                                       "LeftShift",
                                                                                       "Escape",
                                                                                       "Space",
                                                                                       "Return",
                                                                                       "Backspace",
                                                                                       "Digit0",
                                                                                       "Digit1",
                                                                                       "Digit2",
                                                                                       "Digit3",
                                                                                       "Digit4",
                                                                                       "Digit5",
                                                                                       "Digit6",
                                                                                       "Digit7",
                                                                                       "Digit8",
                                                                                       "Digit9",
                                                                                       "A",
                                                                                       "B",
                                                                                       "C",
                                                                                       "D",
                                                                                       "E",
                                                                                       "F",
                                                                                       "G",
                                                                                       "H",
                                                                                       "I",
                                                                                       "J",
                                                                                       "K",
                                                                                       "L",
                                                                                       "M",
                                                                                       "N",
                                                                                       "O",
                                                                                       "P",
                                                                                       "Q",
                                                                                       "R",
                                                                                       "S",
                                                                                       "T",
                                                                                       "U",
                                                                                       "V",
                                                                                       "W",
                                                                                       "X",
                                                                                       "Y",
                                                                                       "Z"};

}  // namespace

// The view points at a string literal, so it stays valid for the whole run and callers may keep it
// without copying. Nothing is allocated.
std::string_view KeyName(Key key) {
    // The conversion is to an unsigned type, so a negative value cast to Key becomes a huge index
    // and fails the same single test below as one that is too large.
    const auto i = static_cast<std::size_t>(key);
    // Key::Count is 43, equal to the table's size, so it reads as "Unknown" too. That is what
    // LetterKey returns for a character that is not a letter: KeyName(LetterKey('?')) gives
    // "Unknown" and does not read past the table.
    return i < kNames.size() ? kNames[i] : std::string_view("Unknown");
}

}  // namespace engine
