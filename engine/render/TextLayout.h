#pragma once
// Where every character of a text ended up: the per-character information text effects read
// (character, word and line counts; each character's line, word and visibility), and the lines.
#include <vector>

#include "engine/math/Color.h"

namespace engine {

struct TextLayout {
    struct Character {
        char32_t codepoint = 0;
        int index = 0;  // position among the characters (tags removed, "<br>" is one)
        // Has something to draw (not a space, line break or zero-width mark).
        bool isVisible = false;
        int line = 0;
        int word = -1;  // -1 for whitespace
        // Pen position on the baseline and the drawn box, in the text's local units.
        float x = 0, y = 0, advance = 0;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool hasColor = false;
        Color color;
        float alpha = 1.0f;
        // Atlas rectangle of the glyph (pixels); w = 0 when nothing to draw.
        int atlasX = 0, atlasY = 0, atlasW = 0, atlasH = 0;
    };
    struct Line {
        int firstCharacter = 0;
        int lastCharacter = -1;  // inclusive; -1 for an empty line at the end
        float width = 0;         // without trailing spaces
        float baseline = 0;
    };

    std::vector<Character> characters;
    std::vector<Line> lines;
    int characterCount = 0;
    int wordCount = 0;
    int lineCount = 0;
    // The block's extent in local units, around the object's origin.
    float left = 0, right = 0, bottom = 0, top = 0;
};

}  // namespace engine
