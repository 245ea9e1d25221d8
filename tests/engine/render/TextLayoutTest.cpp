/*
 * Turns strings into laid-out characters, words and lines and checks the counts, positions and
 * number of glyph quads that result. The fixture's tests make a text in a small world, set its
 * public fields and then ask for the layout or collect its draws, with no window or device
 * involved. Limits on visibility are checked through the quads, because they must leave the layout
 * alone. The last two tests take the steps before layout by themselves: parsing of rich text tags
 * and decoding of UTF-8.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/CameraView.h"
#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/render/RichText.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Utf8.h"

using namespace engine;

namespace {

class Text : public ::testing::Test {
  protected:
    // A fatal failure here keeps the test body from running, so a missing font gives one clear
    // message.
    void SetUp() override {
        // The build copies the font into the data folder; without it texts are not drawn at all.
        ASSERT_NE(Font::Default(), nullptr) << "DejaVuSans.ttf is not in the data folder (PEARLFALL_DATA)";
    }
    // Left and top alignment replace the defaults, so the text starts at the origin. Tests of
    // other alignments set them afterwards.
    TextRenderer* Make(const std::string& s) {
        Object* o = world.CreateObject("Text");
        auto* t = o->AddComponent<TextRenderer>(s);
        t->alignment = TextAlignment::Left;
        t->verticalAlignment = TextVerticalAlignment::Top;
        return t;
    }
    // Quads drawn (4 vertices each).
    static int DrawnGlyphs(TextRenderer* t) {
        // Asks the text for its draws directly, without a render system. A text with nothing
        // visible may add no item at all, which counts as 0 glyphs.
        DrawList list;
        CameraView view;
        t->CollectDraws(view, list);
        return list.Items().empty() ? 0 : list.Items()[0].mesh->VertexCount() / 4;
    }
    World world;
};

// One text with its expected counts. A wrap width of 0 means that lines break only where the text
// says so.
struct CountCase {
    const char* text;
    float wrap;
    int characters, words, lines;
};

class TextCounts : public Text, public ::testing::WithParamInterface<CountCase> {};

// The counts are checked twice, as numbers and as the sizes of the arrays, since callers may loop
// with either.
TEST_P(TextCounts, CharactersWordsAndLines) {
    const CountCase& c = GetParam();
    TextRenderer* t = Make(c.text);
    t->fontSize = 1;
    t->wrapWidth = c.wrap;
    const TextLayout& L = t->Layout();
    EXPECT_EQ(L.characterCount, c.characters);
    EXPECT_EQ(L.wordCount, c.words);
    EXPECT_EQ(L.lineCount, c.lines);
    EXPECT_EQ(static_cast<int>(L.characters.size()), c.characters);
    EXPECT_EQ(static_cast<int>(L.lines.size()), c.lines);
}

// Tags take no character, but a break takes one: "one<br>two three" is 3 + 1 + 9 = 13. Spaces
// count as characters and never as words. A break at the end opens an empty second line, while an
// empty text has no line at all. Wrapping adds no characters, so the wrapped text keeps its 14. In
// the last case the sign is two code points, a symbol and its variation selector: 6 + 1 + 2 = 9.
INSTANTIATE_TEST_SUITE_P(
    Layouts, TextCounts,
    ::testing::Values(CountCase{"", 0, 0, 0, 0}, CountCase{"ab cdefg", 0, 8, 2, 1},
                      CountCase{"one<br>two three", 0, 13, 3, 2},
                      CountCase{"<color=#FF0000>red</color> text", 0, 8, 2, 1},
                      CountCase{"a<br>", 0, 2, 1, 2}, CountCase{"line\nbreak", 0, 10, 2, 2},
                      CountCase{"  spaced   out  ", 0, 16, 2, 1},
                      // About 0.6 em per letter: "aaaa bbbb cccc" in 3 em fits one word per line.
                      CountCase{"aaaa bbbb cccc", 3.0f, 14, 3, 3},
                      CountCase{"aaaa bbbb cccc", 100.0f, 14, 3, 1},
                      CountCase{"<b>Zürich</b> ⚠️", 0, 9, 2, 1}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(Text, PerCharacterInfoGivesLinesWordsAndVisibility) {
    TextRenderer* t = Make("ab cd<br>e");
    const TextLayout& L = t->Layout();
    ASSERT_EQ(L.characterCount, 7);
    const char32_t cps[] = {U'a', U'b', U' ', U'c', U'd', U'\n', U'e'};
    const int words[] = {0, 0, -1, 1, 1, -1, 2};
    const int lines[] = {0, 0, 0, 0, 0, 0, 1};
    const bool visible[] = {true, true, false, true, true, false, true};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(L.characters[i].codepoint, cps[i]) << i;
        EXPECT_EQ(L.characters[i].word, words[i]) << i;
        EXPECT_EQ(L.characters[i].line, lines[i]) << i;
        EXPECT_EQ(L.characters[i].isVisible, visible[i]) << i;
        EXPECT_EQ(L.characters[i].index, i);
    }
    // The y axis points up, so lower lines have smaller values.
    EXPECT_LT(L.characters[6].y, L.characters[0].y) << "the second line is lower";
    EXPECT_GT(L.characters[1].x, L.characters[0].x);
}

// Lines normally break between words. A word wider than the wrap width is cut inside, yet it still
// counts as one word.
TEST_F(Text, WrapKeepsLinesWithinTheWidthAndBreaksLongWords) {
    TextRenderer* t = Make("the quick brown fox jumps over the lazy dog");
    t->fontSize = 0.5f;
    t->wrapWidth = 3.0f;
    const TextLayout& L = t->Layout();
    EXPECT_GT(L.lineCount, 1);
    for (const auto& line : L.lines) EXPECT_LE(line.width, 3.0f + 1e-4f);
    TextRenderer* longWord = Make("abcdefghijklmnopqrstuvwxyz");
    longWord->wrapWidth = 4.0f;
    EXPECT_GT(longWord->Layout().lineCount, 1);
    EXPECT_EQ(longWord->Layout().wordCount, 1);
    for (const auto& line : longWord->Layout().lines) EXPECT_LE(line.width, 4.0f + 1e-4f);
}

// Centred text has its edges at equal distances on both sides of the origin. Right and bottom
// alignment put those edges on the origin itself.
TEST_F(Text, AlignmentPlacesTheBlockAroundTheOrigin) {
    TextRenderer* t = Make("hello");
    t->alignment = TextAlignment::Center;
    t->verticalAlignment = TextVerticalAlignment::Middle;
    const TextLayout& c = t->Layout();
    EXPECT_NEAR(c.left, -c.right, 1e-4f);
    EXPECT_NEAR(c.top, -c.bottom, 1e-4f);
    t->alignment = TextAlignment::Right;
    t->verticalAlignment = TextVerticalAlignment::Bottom;
    const TextLayout& r = t->Layout();
    EXPECT_NEAR(r.right, 0, 1e-4f);
    EXPECT_NEAR(r.bottom, 0, 1e-4f);
}

TEST_F(Text, VisibleLimitsChangeWhatIsDrawnNotTheLayout) {
    TextRenderer* t = Make("ab cdefg<br>hij");
    EXPECT_EQ(DrawnGlyphs(t), 10);
    t->maxVisibleCharacters = 4;  // a, b, space, c
    EXPECT_EQ(DrawnGlyphs(t), 3);
    EXPECT_EQ(t->Layout().characterCount, 12);
    // INT_MAX lifts a limit. Each one is lifted before the next is set, so that every limit is
    // tested alone.
    t->maxVisibleCharacters = INT_MAX;
    t->maxVisibleWords = 1;
    EXPECT_EQ(DrawnGlyphs(t), 2);
    t->maxVisibleWords = INT_MAX;
    t->maxVisibleLines = 1;
    EXPECT_EQ(DrawnGlyphs(t), 7);
    t->maxVisibleLines = 0;
    EXPECT_EQ(DrawnGlyphs(t), 0);
}

// A layout that was already built must not be kept when the text changes.
TEST_F(Text, ChangingTheTextRebuildsTheLayout) {
    TextRenderer* t = Make("12");
    EXPECT_EQ(t->CharacterCount(), 2);
    t->SetText("12345");
    EXPECT_EQ(t->CharacterCount(), 5);
    t->richText = false;
    t->SetText("<br>");
    EXPECT_EQ(t->CharacterCount(), 4) << "tags are text when rich text is off";
}

// Colours nest: b is green, c red, d green again and e has none after the last closing tag. The
// unknown tag <x> vanishes, while "<g" has no closing bracket and stays as two characters of text.
TEST(RichTextParse, TagsColoursAndLiteralBrackets) {
    auto chars = RichText::Parse("a<color=#00FF00>b<color=red>c</color>d</color>e<x>f<g");
    std::u32string cps;
    for (auto& c : chars) cps += c.codepoint;
    EXPECT_EQ(cps, U"abcdef<g");
    EXPECT_FALSE(chars[0].hasColor);
    EXPECT_TRUE(chars[1].hasColor);
    EXPECT_EQ(chars[1].color, Color(0, 1, 0, 1));
    EXPECT_EQ(chars[2].color, Color(1, 0, 0, 1));
    EXPECT_EQ(chars[3].color, Color(0, 1, 0, 1)) << "the outer colour returns";
    EXPECT_FALSE(chars[4].hasColor);
}

// Decoding never fails as a whole. For a valid sequence the payload bits are joined: C3 BC gives 3
// * 64 + 0x3C = 0xFC.
TEST(Utf8Decode, ValidAndBrokenSequences) {
    EXPECT_EQ(Utf8::Decode("a\xC3\xBC\xE2\x9A\xA0"), (std::vector<char32_t>{U'a', 0xFC, 0x26A0}));
    // A lone continuation byte, a truncated sequence and an overlong form each become U+FFFD.
    EXPECT_EQ(Utf8::Decode("\x80"), (std::vector<char32_t>{0xFFFD}));
    // Each rejected byte is replaced on its own, so two bytes give two replacement characters.
    EXPECT_EQ(Utf8::Decode("\xE2\x9A"), (std::vector<char32_t>{0xFFFD, 0xFFFD}));
    // Decoded naively this pair would give '/', which has a one-byte form and so may not be
    // written in two.
    EXPECT_EQ(Utf8::Decode("\xC0\xAF"), (std::vector<char32_t>{0xFFFD, 0xFFFD}));
    EXPECT_EQ(Utf8::Encode(Utf8::Decode("Grüße ⚠️")), "Grüße ⚠️");
}

}  // namespace
