/*
 * Loads a font and makes its glyphs on a worker thread that runs from construction until Finish
 * joins it. The first texts are worked through without a look at the stop flag; the later ones
 * check it before each character.
 */
#include "app/FontWarmUp.h"

#include <unordered_set>

#include "engine/render/Font.h"
#include "engine/render/RichText.h"

namespace app {

FontWarmUp::FontWarmUp(FontSource font, std::vector<std::string> firstTexts,
                       std::vector<std::string> laterTexts) {
    _worker = std::thread([this, font = std::move(font), first = std::move(firstTexts),
                           later = std::move(laterTexts)] { Run(font, first, later); });
}

FontWarmUp::~FontWarmUp() {
    // Destroying a std::thread that is still joinable ends the program, so the join has to happen
    // here at the latest.
    Finish();
}

void FontWarmUp::Finish() {
    _stop = true;
    if (_worker.joinable()) _worker.join();
}

void FontWarmUp::Run(const FontSource& source, const std::vector<std::string>& firstTexts,
                     const std::vector<std::string>& laterTexts) {
    const std::shared_ptr<engine::Font> font = source ? source() : nullptr;
    if (!font) return;
    for (const std::string& text : firstTexts)
        for (const engine::RichCharacter& c : engine::RichText::Parse(text)) font->GetGlyph(c.codepoint);
    // Each later character once; the ones the first texts made are already in the atlas.
    std::unordered_set<char32_t> seen;
    for (const std::string& text : laterTexts) {
        for (const engine::RichCharacter& c : engine::RichText::Parse(text)) {
            if (_stop) return;
            if (!seen.insert(c.codepoint).second) continue;
            // A changed atlas version shows that GetGlyph added something; a character already in
            // the atlas is not counted.
            const uint64_t before = font->Atlas() ? font->Atlas()->Version() : 0;
            font->GetGlyph(c.codepoint);
            if (font->Atlas() && font->Atlas()->Version() != before) ++_laterMade;
        }
    }
}

}  // namespace app
