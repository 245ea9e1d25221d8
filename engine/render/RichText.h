#pragma once
// The rich-text tags texts may carry: "<br>" (a line break), "<color=#RRGGBB>", "<color=#RRGGBBAA>",
// "<color=red>" or "<#RRGGBB>" up to "</color>" (nested colours return to the outer one), and
// "<alpha=#AA>". Any other complete tag is dropped without showing; a "<" that never closes is text.
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

struct RichCharacter {
    char32_t codepoint = 0;
    bool hasColor = false;  // a colour tag applies
    Color color;            // the tag's colour when hasColor
    float alpha = 1.0f;     // from "<alpha=...>"
};

struct RichText {
    // Without rich, every character is plain text.
    static std::vector<RichCharacter> Parse(std::string_view utf8, bool rich = true);
};

}  // namespace engine
