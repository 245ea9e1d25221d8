#include "game/localization/TextCase.h"

#include "engine/render/Utf8.h"

namespace game {

char32_t TextCase::ToUpper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c < 0xB5) return c;
    if (c == 0xB5) return 0x39C;  // micro sign: Greek capital mu
    // Latin-1: à..þ except the division sign; ÿ.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;
    // Latin Extended-A: pairs of capital and small letters, with two runs where the capital is odd.
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x131) return U'I';  // dotless i
        if (c == 0x17F) return U'S';  // long s
        if (c == 0x138 || c == 0x149) return c;
        const bool oddCapital = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        const bool small = oddCapital ? (c % 2 == 0) : (c % 2 == 1);
        return small ? c - 1 : c;
    }
    // Greek.
    if (c >= 0x3B1 && c <= 0x3C9) return c == 0x3C2 ? 0x3A3 : c - 0x20;
    switch (c) {
        case 0x3AC:
            return 0x386;
        case 0x3AD:
            return 0x388;
        case 0x3AE:
            return 0x389;
        case 0x3AF:
            return 0x38A;
        case 0x3CA:
            return 0x3AA;
        case 0x3CB:
            return 0x3AB;
        case 0x3CC:
            return 0x38C;
        case 0x3CD:
            return 0x38E;
        case 0x3CE:
            return 0x38F;
        default:
            break;
    }
    // Cyrillic.
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    return c;
}

std::string TextCase::ToUpper(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            // The common case, and bytes are copied as they are so nothing else of the text changes.
            out.push_back(byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 0x20)
                                                     : static_cast<char>(byte));
            ++i;
            continue;
        }
        // One multi-byte character (or one malformed byte, which is kept untouched).
        std::size_t length = (byte & 0xE0) == 0xC0   ? 2
                             : (byte & 0xF0) == 0xE0 ? 3
                             : (byte & 0xF8) == 0xF0 ? 4
                                                     : 1;
        if (i + length > utf8.size()) length = 1;
        const std::string_view piece = utf8.substr(i, length);
        const std::vector<char32_t> decoded = engine::Utf8::Decode(piece);
        if (length == 1 || decoded.size() != 1 || decoded[0] == 0xFFFD) {
            out.append(piece.substr(0, 1));
            ++i;
            continue;
        }
        const char32_t c = decoded[0];
        if (c == 0xDF)
            out += "SS";
        else
            out += engine::Utf8::Encode(ToUpper(c));
        i += length;
    }
    return out;
}

bool TextCase::IsLetterOrDigit(char32_t c) {
    if (c < 0x80) return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
    if (c < 0xC0) return c == 0xAA || c == 0xB5 || c == 0xBA;  // ª µ º; the rest is punctuation
    if (c == 0xD7 || c == 0xF7) return false;                  // × ÷
    if (c >= 0x2B0 && c <= 0x36F) return false;                // modifier letters, combining marks
    if (c >= 0x2000 && c <= 0x2BFF) return false;              // punctuation, symbols, arrows
    if (c >= 0x3000 && c <= 0x303F) return false;              // ideographic punctuation
    if (c >= 0xFE00 && c <= 0xFE0F) return false;              // variation selectors
    if (c >= 0xFF00 && c <= 0xFF0F) return false;              // full-width punctuation
    if (c >= 0x1F000) return false;                            // emoji and pictographs
    return c != 0xFFFD;
}

}  // namespace game
