#pragma once
// The localized text table in memory: one row per "$" key, one column per language.
//
// The table is authored as comma-separated text:
//   Label,Description,EN,FR
//   LANG_DESCRIPTION,,English,Français
//   $combo,Shown before the combo count,COMBO,COMBO
// A cell is plain (up to the next comma or line end, taken literally) or quoted: inside quotes a
// doubled quote or \" is one quote, \n a line feed, and a line break is part of the cell. A comma
// ends a cell even when it is empty, but an empty cell at the end of a row is dropped; blank rows are
// skipped. "*" in a language column means "the English text"; \n anywhere becomes a line feed when
// the text is looked up. A text that does not start like a table (after an optional leading
// "plaintext") is read as an empty table: reading never fails.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class LocalizationData {
  public:
    // Column header -> text, for every column after the key ("Description" included).
    using Texts = std::map<std::string, std::string>;

    std::vector<std::string> headers;  // the header row as read, "Label" included
    // Header -> the language-description row's cell in that column; empty without that row.
    std::map<std::string, std::string> langDescriptions;
    std::map<std::string, Texts> entries;  // key ("$..." as written) -> its texts

    static LocalizationData FromCSV(std::string_view csvData);

    // The text of a key in a language with its \n turned into line feeds; the English text when the
    // table has no such column for the key; the empty text for a key that is not in the table.
    std::string GetTranslation(std::string_view label, std::string_view languageCode) const;

    // The table as text again (for editing tools): quoted cells, rows joined by "\n".
    std::string ToCSV(bool includeLangDescription, bool includeDescription) const;

    // Adds a key, or writes the given texts into an existing one; a language the table lacks is
    // added as a column first. A blank label is refused.
    void AddEntry(std::string_view label, const Texts& localizedTexts);
    void RemoveEntry(std::string_view label);
    void AddLanguageColumn(std::string_view languageCode, std::string_view langDescription);
    void RemoveLanguageColumn(std::string_view languageCode);

    // The headers that are languages: all but "Label" and "Description" (in any letter case).
    std::vector<std::string> GetAllLanguages() const;
    // The keys in the order the table lists them.
    std::vector<std::string> GetAllLabels() const;
    // Language -> (key -> text as written).
    std::map<std::string, std::map<std::string, std::string>> GetAllTranslations() const;
    const std::map<std::string, Texts>& GetEntries() const { return entries; }
    const std::vector<std::string>& GetHeaders() const { return headers; }
    void SetHeaders(std::vector<std::string> value) { headers = std::move(value); }
    const std::map<std::string, std::string>& GetLangDescriptions() const { return langDescriptions; }
    void SetLangDescriptions(std::map<std::string, std::string> value) {
        langDescriptions = std::move(value);
    }
    // The key's "Description" text, or the empty text.
    std::string GetKeyDescription(std::string_view label) const;

    // The rows and cells of comma-separated text as the table reads them (before any table rule).
    static std::vector<std::vector<std::string>> ReadRows(std::string_view text, char separator = ',');

  private:
    bool IsLanguage(std::string_view header) const;

    // Keys in table order, so that writing the table back keeps the authored order.
    std::vector<std::string> _labelOrder;
};

}  // namespace game
