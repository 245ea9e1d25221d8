// The shipped text table (content/data/locale.csv, read the way the game reads it): it is a table,
// every key the game asks for is in it, every text exists in every language with the same
// placeholder, and the game's font draws every character of it.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Font.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Utf8.h"
#include "engine/resources/Resources.h"
#include "game/localization/LocalizationData.h"

namespace {

using game::LocalizationData;

// The order counts: GetAllLanguages is compared with this list as a vector, so it must follow the
// order of the language columns in the table.
const std::vector<std::string> kLanguages = {"EN", "FR", "ES", "DE"};

// The table is read once for the whole suite, and the tests only read it. If the file can't be
// loaded, the fatal assertion leaves the set-up early and both statics stay empty.
class LocaleTable : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        const std::optional<std::string> text = engine::Resources::LoadText("locale");
        ASSERT_TRUE(text.has_value()) << "locale.csv is not in the data folder (PEARLFALL_DATA)";
        raw = *text;
        table = LocalizationData::FromCSV(raw);
    }
    // The unparsed text is kept beside the table because two checks need it: what stands before
    // the header, and how many key rows were written before duplicates merged.
    static inline std::string raw;
    static inline LocalizationData table;
};

// Gives the "{...}" parts in text order, braces included, so two texts compare equal only if the
// names inside the braces match too. "Level {0}" gives one item, "{0}".
std::vector<std::string> Placeholders(const std::string& text) {
    std::vector<std::string> found;
    for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
        // The search stops at the nearest brace of either kind. In "{{0}}" the first "{" meets
        // another "{" and is passed over, and the second one gives "{0}". An opening brace that is
        // not closed adds nothing.
        const std::size_t close = text.find_first_of("{}", open + 1);
        if (close != std::string::npos && text[close] == '}')
            found.push_back(text.substr(open, close - open + 1));
    }
    return found;
}

// Every "$key" text literal in a source text ("$" and a word of letters, digits and "_").
std::set<std::string> KeyLiterals(const std::string& code) {
    std::set<std::string> keys;
    // The position is that of the quote, so the word itself starts two characters later, after the
    // "$".
    for (std::size_t at = code.find("\"$"); at != std::string::npos; at = code.find("\"$", at + 1)) {
        std::size_t end = at + 2;
        // The character tests of the C library are undefined for negative values, and a byte of a
        // UTF-8 text can be negative as a plain char.
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(code[i]); };
        if (end >= code.size() || !std::isalpha(byte(end))) continue;
        while (end < code.size() && (std::isalnum(byte(end)) || byte(end) == '_')) ++end;
        // The closing quote must follow the word directly, so "$a b" is not taken as a key. For
        // "$combo" in quotes, at is 0 and end is 7, and the six characters from 1 on are kept: the
        // "$" stays and the quotes go.
        if (end < code.size() && code[end] == '"') keys.insert(code.substr(at + 1, end - at - 1));
    }
    return keys;
}

TEST_F(LocaleTable, IsReadAsATableOfFourLanguages) {
    EXPECT_TRUE(raw.starts_with("Label,"))
        << "a byte-order mark or anything before the header empties the table";
    EXPECT_EQ(table.GetAllLanguages(), kLanguages);
    EXPECT_GT(table.entries.size(), 100u);
    // A key written twice would silently replace its first row.
    int keyRows = 0;
    // Rows are counted from the raw text because the table holds one entry for a key however often
    // it is written. With 120 key rows and one duplicate, the entries would be 119 and the
    // comparison fails.
    for (const auto& row : LocalizationData::ReadRows(raw))
        if (row[0].starts_with('$')) ++keyRows;
    // A key written with a space before its "$" also breaks the equality: it can become an entry,
    // but it isn't counted above.
    EXPECT_EQ(static_cast<std::size_t>(keyRows), table.entries.size());
}

TEST_F(LocaleTable, HoldsEveryKeyTheGameAsksForByName) {
    // These keys are required whether or not the source scan below meets them as whole literals.
    std::vector<std::string> required = {"$combo",
                                         "$level_n_completed",
                                         "$ui_level_number",
                                         "$ui_world_number",
                                         "$bonus_button",
                                         "$common",
                                         "$rare",
                                         "$epic",
                                         "$legendary",
                                         "$mythic"};
    // A key joined from a prefix and a number does not stand in any source as one literal, so the
    // scan could not find it.
    for (int i = 1; i <= 10; ++i) required.push_back("$tips_" + std::to_string(i));
    for (const std::string& key : required) EXPECT_TRUE(table.entries.contains(key)) << key;

    // Every "$key" text in the game's and the content's sources.
    const std::filesystem::path source(PEARLFALL_SOURCE_DIR);
    std::set<std::string> used;
    for (const char* folder : {"game", "content", "app"}) {
        // The directory iterator throws on a folder that does not exist, so such a folder is
        // passed over first.
        if (!std::filesystem::exists(source / folder)) continue;
        for (const auto& file : std::filesystem::recursive_directory_iterator(source / folder)) {
            const std::string ext = file.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(file.path());
            std::stringstream s;
            s << in.rdbuf();
            // Merging into a set leaves one copy of a key used in several files, so a missing key
            // is reported once.
            used.merge(KeyLiterals(s.str()));
        }
    }
    for (const std::string& k : used)
        EXPECT_TRUE(table.entries.contains(k)) << k << " is used in code but not in locale.csv";
}

TEST_F(LocaleTable, EveryTextExistsInEveryLanguageWithTheSamePlaceholder) {
    for (const std::string& label : table.GetAllLabels()) {
        // English is the reference for the other languages; its own turn in the loop below
        // compares it with itself.
        const std::vector<std::string> english = Placeholders(table.GetTranslation(label, "EN"));
        // Only the first "{...}" of a text is ever filled.
        EXPECT_LE(english.size(), 1u) << label;
        for (const std::string& language : kLanguages) {
            const std::string text = table.GetTranslation(label, language);
            EXPECT_FALSE(text.empty()) << label << " has no " << language << " text";
            // A "*" cell stands for the English text at lookup in the manager, but the shipped
            // table has to spell its texts out.
            EXPECT_NE(text, "*") << label;
            EXPECT_EQ(Placeholders(text), english) << label << " in " << language;
            EXPECT_EQ(text.find('\r'), std::string::npos) << label;
        }
    }
}

TEST_F(LocaleTable, TheGameFontDrawsEveryCharacter) {
    const std::shared_ptr<engine::Font> font = engine::Font::Default();
    ASSERT_NE(font, nullptr) << "DejaVuSans.ttf is not in the data folder (PEARLFALL_DATA)";
    engine::World world;
    engine::TextRenderer* renderer = world.CreateObject("Probe")->AddComponent<engine::TextRenderer>();
    renderer->richText = false;

    // The warning for a missing translation is made in code and is in no cell, yet it can reach
    // the screen, so the font has to cover its characters as well.
    std::vector<std::string> texts = {"⚠️ Missing translation for '$x' in [FR] and English"};
    for (const std::string& label : table.GetAllLabels())
        for (const std::string& language : kLanguages) texts.push_back(table.GetTranslation(label, language));
    for (const std::string& text : texts) {
        for (char32_t c : engine::Utf8::Decode(text)) {
            if (c == U'\n' || engine::Font::IsZeroWidth(c)) continue;
            // U+FFFD is the replacement character, the mark a decoder leaves for bytes that are
            // not valid UTF-8.
            EXPECT_NE(c, char32_t(0xFFFD)) << "malformed UTF-8 in: " << text;
            EXPECT_TRUE(font->HasCharacter(c))
                << "U+" << std::hex << static_cast<uint32_t>(c) << " in: " << text;
        }
        // Every character with ink is drawn: the layout marks it visible (a missing one would be a box).
        renderer->SetText(text);
        for (const auto& ch : renderer->Layout().characters) {
            // U+00A0 is the no-break space: it takes up width but has no ink, like the plain
            // space.
            const bool blank = ch.codepoint == U' ' || ch.codepoint == 0xA0 || ch.codepoint == U'\n' ||
                               engine::Font::IsZeroWidth(ch.codepoint);
            // The check works both ways: a character with ink must be visible, and a blank one
            // must not be.
            EXPECT_EQ(ch.isVisible, !blank)
                << "U+" << std::hex << static_cast<uint32_t>(ch.codepoint) << " in: " << text;
        }
    }
}

}  // namespace
