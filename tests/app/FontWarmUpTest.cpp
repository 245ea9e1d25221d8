// The glyph warm-up on its second thread: once Finish returns, every glyph the first texts draw is
// in the atlas, whether the warm-up had time or was finished at once.
#include "app/FontWarmUp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Font.h"

namespace {

std::shared_ptr<engine::Font> LoadFont() {
    const std::string path = engine::Font::FindDataFile(engine::Font::kDefaultFontFile);
    return path.empty() ? nullptr : engine::Font::Load(path);
}

// Asking for a glyph that is in the atlas leaves the atlas as it was.
bool InAtlas(engine::Font& font, char32_t c) {
    const uint64_t before = font.Atlas()->Version();
    font.GetGlyph(c);
    return font.Atlas()->Version() == before;
}

TEST(FontWarmUp, FirstTextsAreInTheAtlasOnceFinishReturns) {
    struct Case {
        const char* name;
        std::vector<std::string> first;
        std::vector<std::string> later;
        std::u32string ready;    // in the atlas after Finish
        std::u32string notMade;  // the tags' characters, which are never drawn
    };
    const Case cases[] = {
        {"plain", {"Pearlfall", "Loading"}, {}, U"PearlfLodingLoading", U""},
        {"rich-text tags are not drawn", {"<color=#FF0000>Go</color>"}, {}, U"Go", U"<#="},
        {"later texts do not hold the first back", {"Play"}, {"Zyxwvutsrq 0123456789"}, U"Play", U""},
        {"non-ASCII", {"Français ß"}, {}, U"çaß", U""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto font = LoadFont();
        ASSERT_NE(font, nullptr) << "DejaVuSans.ttf is not in the data folder (PEARLFALL_DATA)";
        app::FontWarmUp warmUp([font] { return font; }, c.first, c.later);
        warmUp.Finish();  // at once: the first texts are made all the same
        for (char32_t ch : c.ready) EXPECT_TRUE(InAtlas(*font, ch)) << static_cast<uint32_t>(ch);
        for (char32_t ch : c.notMade) EXPECT_FALSE(InAtlas(*font, ch)) << static_cast<uint32_t>(ch);
    }
}

TEST(FontWarmUp, NoFontMeansNothingToDo) {
    app::FontWarmUp warmUp([] { return std::shared_ptr<engine::Font>(); }, {"Pearlfall"}, {"abc"});
    warmUp.Finish();
    warmUp.Finish();  // twice is harmless
    EXPECT_EQ(warmUp.LaterGlyphsMade(), 0);
}

}  // namespace
