/*
 * Decodes the text to code points and walks them once, giving out one styled character for each
 * visible one while tags change the current style. Colours form a stack, so a closing tag brings
 * back the outer colour; alpha is a single value that holds until the next alpha tag.
 */
#include "engine/render/RichText.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/render/Utf8.h"

namespace engine {
namespace {

constexpr std::size_t kLongestTag = 64;

// Gives one char per code point; the '?' for non-ASCII keeps tolower within its valid range.
std::string Lower(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) out += c < 128 ? static_cast<char>(std::tolower(static_cast<int>(c))) : '?';
    return out;
}

// Strips spaces and quotes from both ends, so "red" in quotes becomes plain red. If nothing else
// is present, the first erase empties the string and the second has nothing to do.
std::string Trim(std::string s) {
    auto notSpaceOrQuote = [](char c) { return c != ' ' && c != '"' && c != '\''; };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpaceOrQuote));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpaceOrQuote).base(), s.end());
    return s;
}

}  // namespace

std::vector<RichCharacter> RichText::Parse(std::string_view utf8, bool rich) {
    const std::vector<char32_t> cps = Utf8::Decode(utf8);
    std::vector<RichCharacter> out;
    out.reserve(cps.size());
    std::vector<Color> colors;
    float alpha = 1.0f;
    auto push = [&](char32_t c) {
        RichCharacter rc;
        rc.codepoint = c;
        rc.hasColor = !colors.empty();
        if (rc.hasColor) rc.color = colors.back();
        rc.alpha = alpha;
        out.push_back(rc);
    };
    for (std::size_t i = 0; i < cps.size(); ++i) {
        if (!rich || cps[i] != U'<') {
            push(cps[i]);
            continue;
        }
        // A tag runs to the next '>' with no '<' in between.
        std::size_t close = std::u32string::npos;
        // The limit leaves room for 63 characters between the brackets and keeps a text full of
        // unclosed '<' from being scanned to its end each time.
        for (std::size_t j = i + 1; j < cps.size() && j - i <= kLongestTag; ++j) {
            if (cps[j] == U'<') break;
            if (cps[j] == U'>') {
                close = j;
                break;
            }
        }
        if (close == std::u32string::npos) {
            push(cps[i]);
            continue;
        }
        const std::string tag = Lower(std::u32string_view(&cps[i + 1], close - i - 1));
        if (tag == "br" || tag == "br/" || tag == "br /") {
            // The line break carries the current colour and alpha like any other character.
            push(U'\n');
        } else if (tag.rfind("color=", 0) == 0 || (!tag.empty() && tag[0] == '#')) {
            const std::string value = Trim(tag[0] == '#' ? tag : tag.substr(6));
            if (auto c = color::ParseHtml(value)) colors.push_back(*c);
        } else if (tag == "/color") {
            if (!colors.empty()) colors.pop_back();
        } else if (tag.rfind("alpha=", 0) == 0) {
            const std::string value = Trim(tag.substr(6));
            // A two-digit value is padded to a full colour of which only the alpha is read: "#80"
            // becomes "#00000080", about 0.5.
            if (auto c = color::ParseHtml(value.size() == 3 ? "#000000" + value.substr(1) : value))
                alpha = c->a;
        }
        // Other tags are dropped.
        i = close;
    }
    return out;
}

}  // namespace engine
