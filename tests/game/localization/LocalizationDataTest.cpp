// Reading the localized text table: the cell rules, the header, description and entry rows, the
// English fallback; writing it back and the editing operations of tools.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/Log.h"
#include "game/localization/LocalizationData.h"

namespace {

using game::LocalizationData;

// One lookup in one small table: the CSV text, the key and language asked for, and the text that
// must come back. The name says which rule the case pins down.
struct LookupCase {
    const char* name;
    const char* csv;
    const char* key;
    const char* language;
    const char* expected;
};

// The test library prints a failing parameter through this operator; without it the report would
// show the raw bytes of the struct. It has to stand in the namespace of the type to be found.
std::ostream& operator<<(std::ostream& os, const LookupCase& c) {
    return os << c.name;
}

class TableLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(TableLookup, GivesTheCellAsTheTableRulesReadIt) {
    const LookupCase& c = GetParam();
    // Reading and lookup are tested together, so a case doesn't tell which of the two applies its
    // rule. The ReadRows tests further down look at the reader alone.
    const LocalizationData data = LocalizationData::FromCSV(c.csv);
    EXPECT_EQ(data.GetTranslation(c.key, c.language), c.expected);
}

// Mind the two levels of escaping: "\\n" in these literals is a backslash and an "n" in the CSV,
// while "\n" is a real line break. In the plain-cell quote case the cell is ab"c,d": the quote
// switches quoting on in mid-cell, so the comma is text and the result is abc,d. An unusable
// header gives the empty text, but a sound table without the asked language or English gives the
// warning.
INSTANTIATE_TEST_SUITE_P(
    Cells, TableLookup,
    ::testing::Values(
        LookupCase{"plaintext_prefix_and_line_break_are_dropped", "plaintext\nLabel,EN\n$a,Hello", "$a", "EN",
                   "Hello"},
        LookupCase{"plaintext_prefix_with_spaces", "plaintext   \t Label,EN\n$a,Hi", "$a", "EN", "Hi"},
        LookupCase{"key_instead_of_label_reads_as_empty", "Key,EN\n$a,Hello", "$a", "EN", ""},
        LookupCase{"a_comment_first_reads_as_empty", "# texts\nLabel,EN\n$a,Hello", "$a", "EN", ""},
        LookupCase{"a_byte_order_mark_first_reads_as_empty", "\xEF\xBB\xBFLabel,EN\n$a,Hello", "$a", "EN",
                   ""},
        LookupCase{"white_space_only_reads_as_empty", " \n\t ", "$a", "EN", ""},
        LookupCase{"doubled_quote_inside_quotes", "Label,EN\n$a,\"a\"\"b\"", "$a", "EN", "a\"b"},
        LookupCase{"backslash_quote_inside_quotes", "Label,EN\n$a,\"a\\\"b\"", "$a", "EN", "a\"b"},
        LookupCase{"backslash_n_inside_quotes", "Label,EN\n$a,\"a\\nb\"", "$a", "EN", "a\nb"},
        LookupCase{"backslash_n_in_a_plain_cell_at_lookup", "Label,EN\n$a,a\\nb", "$a", "EN", "a\nb"},
        LookupCase{"other_backslashes_stay", "Label,EN\n$a,C:\\temp\\x", "$a", "EN", "C:\\temp\\x"},
        LookupCase{"line_break_inside_quotes", "Label,EN\n$a,\"one\ntwo\",x", "$a", "EN", "one\ntwo"},
        LookupCase{"comma_inside_quotes", "Label,EN,FR\n$a,\"x, y\",z", "$a", "FR", "z"},
        LookupCase{"quote_in_a_plain_cell_opens_quoting", "Label,EN\n$a,ab\"c,d\"", "$a", "EN", "abc,d"},
        LookupCase{"cells_are_trimmed", "Label,EN\n$a,   Hello  ", "$a", "EN", "Hello"},
        LookupCase{"keys_are_trimmed", "Label,EN\n$a ,Hello", "$a", "EN", "Hello"},
        LookupCase{"crlf_rows", "Label,EN\r\n$a,x\r\n$b,y\r\n", "$b", "EN", "y"},
        LookupCase{"blank_lines_are_skipped", "Label,EN\n\n\n$a,x\n\n$b,y", "$b", "EN", "y"},
        LookupCase{"a_short_row_reads_missing_columns_as_empty", "Label,EN,FR\n$a,x", "$a", "FR", ""},
        LookupCase{"trailing_comma_description_empty", "Label,Description,EN,FR\n$a,,Hello,", "$a",
                   "Description", ""},
        LookupCase{"trailing_comma_english", "Label,Description,EN,FR\n$a,,Hello,", "$a", "EN", "Hello"},
        LookupCase{"trailing_comma_french_empty", "Label,Description,EN,FR\n$a,,Hello,", "$a", "FR", ""},
        // A space after a closing quote is a cell of its own: every later column shifts by one.
        LookupCase{"space_after_closing_quote_shifts", "Label,EN,FR,DE\n$a,\"x\" ,y", "$a", "FR", ""},
        LookupCase{"space_after_closing_quote_shifted_text", "Label,EN,FR,DE\n$a,\"x\" ,y", "$a", "DE", "y"},
        LookupCase{"the_last_row_of_a_key_wins", "Label,EN\n$a,first\n$b,b\n$a,second", "$a", "EN", "second"},
        LookupCase{"a_language_without_column_reads_english", "Label,EN,FR\n$a,Hello,Salut", "$a", "PL",
                   "Hello"},
        LookupCase{"an_empty_cell_is_not_english", "Label,EN,FR\n$a,Hello,", "$a", "FR", ""},
        LookupCase{"a_missing_key_is_empty", "Label,EN\n$a,Hello", "$zzz", "EN", ""},
        LookupCase{"no_column_and_no_english_warns", "Label,FR\n$a,Salut", "$a", "DE",
                   "⚠️ Missing translation for '$a' in [DE] and English"},
        LookupCase{"quoted_header_row", "\"Label\",\"EN\"\n\"$a\",\"Quoted\"", "$a", "EN", "Quoted"},
        LookupCase{"utf8_texts_pass_through", "Label,EN,DE\n$a,Street,Straße", "$a", "DE", "Straße"}));

TEST(LocalizationDataRows, FirstCellsAreTestedAsWritten) {
    // A leading space keeps a row from being the header; without a header the table has no columns.
    LocalizationData noHeader = LocalizationData::FromCSV("$x,1\n Label,EN\n$k,v");
    EXPECT_TRUE(noHeader.headers.empty());
    ASSERT_TRUE(noHeader.entries.contains("$k"));
    // The key is kept, but its value "v" is lost, because there is no column name to store it
    // under.
    EXPECT_TRUE(noHeader.entries.at("$k").empty());

    // A leading space before "$" keeps a row from being the first entry row; once the entries have
    // begun, every row is one, with its key trimmed.
    LocalizationData data = LocalizationData::FromCSV("Label,EN\n $early,no\n$first,yes\n $later,also");
    // Both spellings are looked for, so the row was passed over and not just stored under its
    // untrimmed key.
    EXPECT_FALSE(data.entries.contains("$early"));
    EXPECT_FALSE(data.entries.contains(" $early"));
    EXPECT_EQ(data.GetTranslation("$first", "EN"), "yes");
    EXPECT_EQ(data.GetTranslation("$later", "EN"), "also");

    // Rows whose key is blank are skipped.
    LocalizationData blankKey = LocalizationData::FromCSV("Label,EN\n$a,x\n  ,orphan\n$b,y");
    // The rows around the blank key survive in their written order, so skipping one row does not
    // end the reading.
    EXPECT_EQ(blankKey.GetAllLabels(), (std::vector<std::string>{"$a", "$b"}));
}

TEST(LocalizationDataRows, ReaderKeepsTheExtraCellAndDropsTheTrailingEmptyOne) {
    using Rows = std::vector<std::vector<std::string>>;
    // Cells come out of the reader untrimmed here: the space between the closing quote and the
    // comma is a cell holding one space. That is why "y" is the fourth cell and not the third.
    EXPECT_EQ(LocalizationData::ReadRows("$a,\"x\" ,y"), (Rows{{"$a", "x", " ", "y"}}));
    // Only the empty cell at the end of the row goes. The one between two commas stays, as
    // dropping it would move "Hello" into another column.
    EXPECT_EQ(LocalizationData::ReadRows("$a,,Hello,\n"), (Rows{{"$a", "", "Hello"}}));
    // A quoted empty cell at the end of a row is kept, unlike an unquoted one. This lets the
    // writer keep an empty last column by quoting it. The line holding only a carriage return and
    // a line feed gives no row.
    EXPECT_EQ(LocalizationData::ReadRows("a,\"\"\n\r\nb"), (Rows{{"a", ""}, {"b"}}));
}

TEST(LocalizationDataHeaders, DescriptionRowAndLanguages) {
    // The description row is shorter than the header on purpose: four cells against six columns.
    const LocalizationData data = LocalizationData::FromCSV(
        "Label,Description,EN,FR,ES,DE\nLANG_DESCRIPTION,,English,Français\n$combo,combo "
        "word,COMBO,COMBO,COMBO,KOMBO\n");
    EXPECT_EQ(data.headers, (std::vector<std::string>{"Label", "Description", "EN", "FR", "ES", "DE"}));
    // Label and Description are columns but not languages, so they are left out here.
    EXPECT_EQ(data.GetAllLanguages(), (std::vector<std::string>{"EN", "FR", "ES", "DE"}));
    // Paired for as many cells as both rows have (the empty trailing cells were dropped).
    EXPECT_EQ(data.langDescriptions.size(), 4u);
    // The pairing starts at the first column, so the row's own marker is stored under "Label".
    EXPECT_EQ(data.langDescriptions.at("Label"), "LANG_DESCRIPTION");
    EXPECT_EQ(data.langDescriptions.at("FR"), "Français");
    EXPECT_FALSE(data.langDescriptions.contains("DE"));
    EXPECT_EQ(data.GetKeyDescription("$combo"), "combo word");
    // An unknown key gives an empty description and not an error.
    EXPECT_EQ(data.GetKeyDescription("$nothing"), "");
    // This view is nested by language first and key second, the reverse of the entries.
    EXPECT_EQ(data.GetAllTranslations().at("DE").at("$combo"), "KOMBO");
}

TEST(LocalizationDataWriting, WritesQuotedCellsAndReadsBackTheSame) {
    // The literal holds a doubled quote inside a quoted cell, a backslash with an "n", and a last
    // row ending in a comma: the three spots where writing and reading could disagree.
    const LocalizationData data = LocalizationData::FromCSV(
        "Label,Description,EN,FR\nLANG_DESCRIPTION,,English,French\n$b,second,\"Say "
        "\"\"hi\"\"\",\"a\\nb\"\n$a,,x,\n");
    // All cells are quoted, a quote inside is doubled, and a line break goes back to a backslash
    // and "n", so an entry stays on one line. The cell that "$a" lacks in FR is written as an
    // empty pair of quotes, and no line break follows the last row.
    EXPECT_EQ(data.ToCSV(true, true),
              "\"Label\",\"Description\",\"EN\",\"FR\"\n"
              "\"LANG_DESCRIPTION\",\"\",\"English\",\"French\"\n"
              "\"$b\",\"second\",\"Say \"\"hi\"\"\",\"a\\nb\"\n"
              "\"$a\",\"\",\"x\",\"\"");
    // With both flags off, the Description column and the LANG_DESCRIPTION row are left out.
    EXPECT_EQ(data.ToCSV(false, false),
              "\"Label\",\"EN\",\"FR\"\n\"$b\",\"Say \"\"hi\"\"\",\"a\\nb\"\n\"$a\",\"x\",\"\"");

    // The tables are compared, not the texts. The FR cell of "$a" was dropped as a trailing empty
    // cell in the first reading but is a quoted empty cell in the second, so the entries match
    // only because an absent cell is stored as an empty text.
    const LocalizationData again = LocalizationData::FromCSV(data.ToCSV(true, true));
    EXPECT_EQ(again.headers, data.headers);
    EXPECT_EQ(again.entries, data.entries);
    EXPECT_EQ(again.langDescriptions, data.langDescriptions);
    // The authored order of the keys survives.
    EXPECT_EQ(again.GetAllLabels(), (std::vector<std::string>{"$b", "$a"}));
}

TEST(LocalizationDataEditing, AddRemoveEntriesAndColumns) {
    // The capture has to exist before the calls below, as their messages are logged while they
    // run.
    engine::LogCapture log;
    LocalizationData data = LocalizationData::FromCSV("Label,Description,EN\n$a,,Apple\n");

    // A label of blanks counts as empty: it is refused with a log message, and the table keeps its
    // one entry.
    data.AddEntry("  ", {{"EN", "x"}});
    EXPECT_TRUE(log.Contains("⚠️ Cannot add translation with an empty label."));
    EXPECT_EQ(data.entries.size(), 1u);

    // DE is not a column yet and gets added with a message. Description is one already, so its
    // text is stored without a message.
    data.AddEntry("$b", {{"EN", "Banana"}, {"DE", "Banane"}, {"Description", "fruit"}});
    EXPECT_TRUE(log.Contains("ℹ️ Auto-adding missing language: DE"));
    EXPECT_FALSE(log.Contains("Auto-adding missing language: Description"));
    // The new language goes after the existing columns, which keep their places.
    EXPECT_EQ(data.headers, (std::vector<std::string>{"Label", "Description", "EN", "DE"}));
    EXPECT_EQ(data.entries.at("$a").at("DE"), "");  // every entry gets the new column
    EXPECT_EQ(data.GetTranslation("$b", "DE"), "Banane");

    data.AddEntry("$a", {{"DE", "Apfel"}});  // an existing key keeps its other texts
    EXPECT_EQ(data.GetTranslation("$a", "EN"), "Apple");
    EXPECT_EQ(data.GetTranslation("$a", "DE"), "Apfel");

    data.AddLanguageColumn("EN", "again");  // present already: nothing
    EXPECT_EQ(data.headers.size(), 4u);
    data.RemoveLanguageColumn("Description");  // not a language: nothing
    EXPECT_EQ(data.headers.size(), 4u);
    // Removing a language takes its name out of the header and its text out of the entries;
    // leaving the text behind would keep data that no column names.
    data.RemoveLanguageColumn("DE");
    EXPECT_EQ(data.headers, (std::vector<std::string>{"Label", "Description", "EN"}));
    EXPECT_FALSE(data.entries.at("$a").contains("DE"));

    data.RemoveEntry("$a");
    EXPECT_EQ(data.GetAllLabels(), (std::vector<std::string>{"$b"}));
    // A removed key answers like one that was not in the table at all.
    EXPECT_EQ(data.GetTranslation("$a", "EN"), "");
}

TEST(LocalizationDataEditing, ATableBuiltFromNothingReadsBackAsATable) {
    // A fresh table has no header, so the first entry has to bring about the "Label" column as
    // well as its languages. Without "Label" in front, the written text would be read back as an
    // empty table.
    LocalizationData data;
    data.AddEntry("$hello", {{"EN", "Hello"}, {"FR", "Bonjour"}});
    EXPECT_EQ(data.headers, (std::vector<std::string>{"Label", "EN", "FR"}));
    const LocalizationData again = LocalizationData::FromCSV(data.ToCSV(false, false));
    EXPECT_EQ(again.GetTranslation("$hello", "FR"), "Bonjour");
}

}  // namespace
