/*
 * Appends named values to a JSON text buffer, one field per line, with strings escaped and floats
 * in a fixed layout. Each Field overload first calls Name, which writes the separator, indent and
 * quoted key, and then appends its value directly behind it. The shared field count decides
 * whether a comma is needed, so fields appear in call order and a repeated name is written again.
 */
#include "game/state/JsonRecordWriter.h"

#include <array>
#include <charconv>
#include <cmath>

namespace game {
namespace {

// U+FFFD, the Unicode replacement character, encoded as UTF-8.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Bytes written as they are: printable ASCII other than the quote and the backslash.
constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> plain{};
    // The range takes in 0x7F as well, which JSON allows unescaped.
    for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
    return plain;
}();

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not one (stray continuation
// bytes, overlong forms, surrogates, values past U+10FFFF, cut-off sequences).
std::size_t Utf8Length(std::string_view s, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = at(i);
    std::size_t n;
    // Bounds for the second byte, narrowed below for four lead bytes. After 0xE0 or 0xF0 a low
    // second byte would be an overlong form, after 0xED a high one would be a surrogate (ED A0 80
    // is U+D800), and after 0xF4 a high one would pass U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // Must come before the reads below, which would otherwise run past the end of a cut-off
    // sequence.
    if (i + n > s.size()) return 0;
    if (at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
    return n;
}

}  // namespace

void JsonRecordWriter::AppendString(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    for (std::size_t i = 0; i < s.size();) {
        // Runs of plain printable ASCII are copied at once.
        std::size_t run = i;
        while (run < s.size() && kPlain[static_cast<unsigned char>(s[run])]) ++run;
        if (run > i) {
            out.append(s.substr(i, run - i));
            i = run;
            // Back to the loop condition, since the run may have ended at the end of the text and
            // s[i] would then be out of range.
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const std::size_t n = Utf8Length(s, i);
            if (n == 0) {
                // One bad byte is replaced and scanning resumes at the next. E2 82 41 gives two
                // replacements and then A: E2 lacks its third byte, and 82 is a stray
                // continuation.
                out.append(kReplacement);
                ++i;
            } else {
                out.append(s.substr(i, n));
                i += n;
            }
            continue;
        }
        switch (c) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\b':
                out.append("\\b");
                break;
            case '\f':
                out.append("\\f");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            default:
                if (c < 0x20) {
                    out.append("\\u00");
                    out.push_back(kHex[c >> 4]);
                    out.push_back(kHex[c & 0xf]);
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
        ++i;
    }
    out.push_back('"');
}

void JsonRecordWriter::AppendFloat(std::string& out, float value) {
    // JSON has no spelling for NaN or infinity.
    if (!std::isfinite(value)) {
        out.append("null");
        return;
    }
    // The float's shortest round-trip text, taken as the decimal it spells (0.1f is 0.1, not
    // 0.10000000149), laid out as the JSON library lays out a double: plain decimals while the
    // decimal point falls within -4..15 digits (always with a fraction part), otherwise d.ddde+XX.
    char buf[32];
    // Without a format argument to_chars picks the shorter of plain and exponent notation, so the
    // loop below has to read both.
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    std::string_view text(buf, static_cast<std::size_t>(result.ptr - buf));
    if (!text.empty() && text.front() == '-') {
        out.push_back('-');
        text.remove_prefix(1);
    }
    // Significant digits, and the position of the decimal point relative to the first of them.
    std::string digits;
    // For 0.05 the zero after the point moves this to -1 and digits is "5", which reads as 0.5 *
    // 10^-1. For 120 it is 3, and trimming the trailing zero from digits leaves it unchanged.
    int point = 0;
    bool seenPoint = false;
    int exponent = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            seenPoint = true;
        } else if (c == 'e') {
            std::string_view e = text.substr(i + 1);
            // from_chars does not accept a leading plus sign.
            if (!e.empty() && e.front() == '+') e.remove_prefix(1);
            std::from_chars(e.data(), e.data() + e.size(), exponent);
            break;
        } else if (digits.empty() && c == '0') {
            if (seenPoint) --point;
        } else {
            digits.push_back(c);
            if (!seenPoint) ++point;
        }
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    // Zero has no significant digits; the sign is already written, so negative zero becomes -0.0.
    if (digits.empty()) {
        out.append("0.0");
        return;
    }

    constexpr int kMinExp = -4;
    constexpr int kMaxExp = 15;
    const int len = static_cast<int>(digits.size());
    const int n = point + exponent;  // value = 0.digits * 10^n
    const int k = n - len;           // value = digits * 10^k
    // Whole numbers: 120 has digits "12", n = 3 and k = 1, giving "120.0".
    if (k >= 0 && n <= kMaxExp) {
        out.append(digits);
        out.append(static_cast<std::size_t>(k), '0');
        out.append(".0");
    } else if (n > 0 && n <= kMaxExp) {
        // The point falls inside the digits: 12.5 has digits "125" and n = 2.
        out.append(digits, 0, static_cast<std::size_t>(n));
        out.push_back('.');
        out.append(digits, static_cast<std::size_t>(n));
    } else if (n > kMinExp && n <= 0) {
        // Small fractions: 0.05 has n = -1, so one zero goes before the 5. The smallest power of
        // ten laid out this way is 0.0001, with n = -3.
        out.append("0.");
        out.append(static_cast<std::size_t>(-n), '0');
        out.append(digits);
    } else {
        out.push_back(digits[0]);
        if (len > 1) {
            out.push_back('.');
            out.append(digits, 1);
        }
        // One digit now stands before the point, so the exponent is one less than n: 1e-5 has n =
        // -4 and is written 1e-05, and 1e15 has n = 16 and is written 1e+15.
        const int shown = n - 1;
        out.push_back('e');
        out.push_back(shown < 0 ? '-' : '+');
        const int magnitude = shown < 0 ? -shown : shown;
        if (magnitude < 10) out.push_back('0');
        out.append(std::to_string(magnitude));
    }
}

void JsonRecordWriter::Name(std::string_view name) {
    // The comma goes before each field but the first, so the last one has none trailing.
    if (_fields++ > 0) _out.append(",\n");
    _out.append(static_cast<std::size_t>(_depth) * 4, ' ');
    AppendString(_out, name);
    _out.append(": ");
}

void JsonRecordWriter::Field(std::string_view name, std::string_view value) {
    Name(name);
    AppendString(_out, value);
}

void JsonRecordWriter::Field(std::string_view name, int value) {
    Name(name);
    // The longest int, -2147483648, takes 11 characters, so the conversion cannot run out of room.
    char buf[16];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    _out.append(buf, result.ptr);
}

void JsonRecordWriter::Field(std::string_view name, float value) {
    Name(name);
    AppendFloat(_out, value);
}

}  // namespace game
