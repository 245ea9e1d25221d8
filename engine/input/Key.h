#pragma once
// The keyboard keys the game reads.
#include <string_view>

namespace engine {

enum class Key {
    LeftControl,
    RightControl,
    LeftShift,
    Escape,
    Space,
    Return,
    Backspace,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Count
};

// Digit0 + n for n in 0..9.
constexpr Key DigitKey(int n) {
    return static_cast<Key>(static_cast<int>(Key::Digit0) + n);
}
// A + i for the letters 'A'..'Z' / 'a'..'z'; Key::Count for anything else.
constexpr Key LetterKey(char letter) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return Key::Count;
    return static_cast<Key>(static_cast<int>(Key::A) + (letter - 'A'));
}

// "LeftControl", "Digit4", "R", ...
std::string_view KeyName(Key key);

}  // namespace engine
