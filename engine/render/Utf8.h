#pragma once
// UTF-8 to code points and back. Malformed bytes become U+FFFD (the replacement character), one per
// bad byte, so a broken string still shows where it broke.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Utf8 {
    static std::vector<char32_t> Decode(std::string_view text);
    static std::string Encode(char32_t codepoint);
    static std::string Encode(const std::vector<char32_t>& codepoints);
};

}  // namespace engine
