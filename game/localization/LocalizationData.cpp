/*
 * Parses a comma-separated text table into headers, column descriptions and a map of texts per
 * key, answers lookups from it, edits it and writes it back as text. FromCSV splits the input with
 * ReadRows and then picks out rows by how their first cell starts. The map does not remember the
 * order in which keys were added, so _labelOrder does, and the methods that add or remove entries
 * must update both. GetAllLabels combines the two, and ToCSV follows its order.
 */
#include "game/localization/LocalizationData.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"

namespace game {
namespace {

bool IsWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// For text that is all white space first reaches last, so the second loop does not run and the
// result is empty.
std::string Trimmed(std::string_view s) {
    std::size_t first = 0, last = s.size();
    while (first < last && IsWhite(s[first])) ++first;
    while (last > first && IsWhite(s[last - 1])) --last;
    return std::string(s.substr(first, last - first));
}

bool IsBlank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), IsWhite);
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, which a plain char can hold for bytes of UTF-8
    // text, hence the cast to unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The two characters backslash and "n" stand for a line feed in every text, quoted or not.
std::string WithLineFeeds(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The bound check comes before the look ahead, so a backslash at the very end is copied as
        // it is.
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// Quotes every cell, so commas inside need no special care, and doubles inner quotes: a 5" b
// becomes "a 5"" b". Line breaks are written as a backslash and a letter, which keeps each table
// row on one line of output.
std::string Escaped(std::string_view s) {
    if (s.empty()) return "\"\"";
    std::string out = "\"";
    for (char c : s) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '"')
            out += "\"\"";
        else
            out.push_back(c);
    }
    out.push_back('"');
    return out;
}

std::string Joined(const std::vector<std::string>& cells) {
    std::string out;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out.push_back(',');
        out += cells[i];
    }
    return out;
}

// A leading "plaintext" and the white space after it (how some tools export a text asset).
std::string_view WithoutPlaintextPrefix(std::string_view text) {
    constexpr std::string_view kPrefix = "plaintext";
    if (text.substr(0, kPrefix.size()) != kPrefix) return text;
    text.remove_prefix(kPrefix.size());
    while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
    return text;
}

// FromCSV returns an empty table for text that fails this test, so some other kind of content is
// not parsed into rows. The quote is accepted because ToCSV puts one around its first header.
bool StartsLikeATable(std::string_view text) {
    return text.starts_with('"') || text.starts_with("Label") || text.starts_with("LANG_DESCRIPTION") ||
           text.starts_with('$');
}

}  // namespace

// Reads the text in one pass, with inQuotes deciding whether separators and line breaks are
// content or structure. The line $A,"x, ""y""",z gives three cells: $A, then x, "y" with its comma
// and inner quotes, then z.
std::vector<std::vector<std::string>> LocalizationData::ReadRows(std::string_view text, char separator) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string cell;
    bool inQuotes = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        const bool hasNext = i + 1 < text.size();
        if (inQuotes) {
            // A doubled quote and a backslash before a quote both stand for one quote character.
            // This has to be tested before the closing quote, which is a quote without another one
            // behind it.
            if ((c == '"' || c == '\\') && hasNext && next == '"') {
                cell.push_back('"');
                ++i;
            } else if (c == '\\' && hasNext && next == 'n') {
                cell.push_back('\n');
                ++i;
            } else if (c != '"') {
                cell.push_back(c);
            } else {
                // The closing quote ends the cell at once; a separator right after it belongs to it.
                row.push_back(std::move(cell));
                cell.clear();
                inQuotes = false;
                // Without this step the separator would be handled on the next pass and add an
                // empty cell.
                if (hasNext && next == separator) ++i;
            }
            continue;
        }
        if (c == '\r' || c == '\n') {
            // An empty unquoted cell at the end of a line is dropped, so a,b, gives two cells;
            // FromCSV fills in the missing one.
            if (!cell.empty()) row.push_back(std::move(cell));
            cell.clear();
            // Blank lines, and the second character of a CR LF pair, add no row. Every row
            // returned therefore has at least one cell, which FromCSV relies on when it reads
            // r[0].
            if (!row.empty()) rows.push_back(std::move(row));
            row.clear();
        } else if (c == separator) {
            row.push_back(std::move(cell));
            cell.clear();
        } else if (c == '"') {
            inQuotes = true;
        } else {
            cell.push_back(c);
        }
    }
    // Stores the last line when the text does not end in a line break.
    if (!cell.empty()) row.push_back(std::move(cell));
    if (!row.empty()) rows.push_back(std::move(row));
    return rows;
}

LocalizationData LocalizationData::FromCSV(std::string_view csvData) {
    LocalizationData data;
    const std::string_view text = WithoutPlaintextPrefix(csvData);
    if (IsBlank(text) || !StartsLikeATable(text)) return data;
    const std::vector<std::vector<std::string>> rows = ReadRows(text);
    if (rows.empty()) return data;

    // The tests look at the first cell as written: a leading space keeps a row from being the header,
    // the description row or the first entry.
    const auto firstStartingWith = [&](std::string_view prefix) {
        return std::find_if(rows.begin(), rows.end(),
                            [&](const std::vector<std::string>& r) { return r[0].starts_with(prefix); });
    };
    if (auto header = firstStartingWith("Label"); header != rows.end()) data.headers = *header;
    if (auto descriptions = firstStartingWith("LANG_DESCRIPTION"); descriptions != rows.end()) {
        const std::size_t n = std::min(data.headers.size(), descriptions->size());
        // Pairs the rows by position, including column 0, so "Label" maps to the row's own first
        // cell. ToCSV finds it there and starts its description row with it.
        for (std::size_t i = 0; i < n; ++i) data.langDescriptions[data.headers[i]] = (*descriptions)[i];
    }
    // Every row from the first "$" row onward is taken as an entry, whatever its own key starts
    // with. With headers Label, EN, FR, the row $HI,Hello stores "Hello" for EN and an empty text
    // for FR; cells beyond the headers are ignored.
    for (auto it = firstStartingWith("$"); it != rows.end(); ++it) {
        const std::vector<std::string>& row = *it;
        std::string key = Trimmed(row[0]);
        if (key.empty()) continue;
        Texts texts;
        for (std::size_t i = 1; i < data.headers.size(); ++i)
            texts[data.headers[i]] = i < row.size() ? Trimmed(row[i]) : std::string();
        // Checked before the map is written, so a repeated key keeps its first position in the
        // order. The key is copied here because the assignment below moves it away.
        if (!data.entries.contains(key)) data._labelOrder.push_back(key);
        // A later row with the same key replaces the earlier one.
        data.entries[std::move(key)] = std::move(texts);
    }
    return data;
}

// An unknown label gives an empty string. English is used only when the entry has no text stored
// under the language at all; one stored as empty is returned empty.
std::string LocalizationData::GetTranslation(std::string_view label, std::string_view languageCode) const {
    const auto entry = entries.find(std::string(label));
    if (entry == entries.end()) return {};
    const Texts& texts = entry->second;
    if (auto text = texts.find(std::string(languageCode)); text != texts.end())
        return WithLineFeeds(text->second);
    if (auto english = texts.find("EN"); english != texts.end()) return WithLineFeeds(english->second);
    return "⚠️ Missing translation for '" + std::string(label) + "' in [" + std::string(languageCode) +
           "] and English";
}

// Expects the key column first in headers: each entry row starts with its label, and texts are
// looked up from column 1 on. A missing text is written as an empty quoted cell, so every row has
// as many cells as the header row.
std::string LocalizationData::ToCSV(bool includeLangDescription, bool includeDescription) const {
    std::vector<std::string> columns;
    for (const std::string& h : headers) {
        if (!includeLangDescription && h == "LANG_DESCRIPTION") continue;
        if (!includeDescription && h == "Description") continue;
        columns.push_back(h);
    }
    std::vector<std::string> lines;
    std::vector<std::string> cells;
    for (const std::string& c : columns) cells.push_back(Escaped(c));
    lines.push_back(Joined(cells));
    if (includeLangDescription) {
        cells.clear();
        for (const std::string& c : columns) {
            const auto d = langDescriptions.find(c);
            cells.push_back(Escaped(d == langDescriptions.end() ? std::string() : d->second));
        }
        lines.push_back(Joined(cells));
    }
    for (const std::string& label : GetAllLabels()) {
        const Texts& texts = entries.at(label);
        cells.assign(1, Escaped(label));
        for (std::size_t i = 1; i < columns.size(); ++i) {
            const auto t = texts.find(columns[i]);
            cells.push_back(Escaped(t == texts.end() ? std::string() : t->second));
        }
        lines.push_back(Joined(cells));
    }
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Line feeds go between lines only, so the output does not end in one.
        if (i > 0) out.push_back('\n');
        out += lines[i];
    }
    return out;
}

// Merges into an existing entry: codes given in localizedTexts are overwritten and the others keep
// their text. A new entry is stored as given, so a language it does not name stays absent and
// GetTranslation falls back to "EN" for it.
void LocalizationData::AddEntry(std::string_view label, const Texts& localizedTexts) {
    if (IsBlank(label)) {
        engine::Log::Warning("⚠️ Cannot add translation with an empty label.");
        return;
    }
    for (const auto& [code, text] : localizedTexts) {
        if (code == "Description" || IsLanguage(code)) continue;
        engine::Log::Info("ℹ️ Auto-adding missing language: " + code);
        // Also gives the entries already in the table an empty text for the new language.
        AddLanguageColumn(code, "");
    }
    const std::string key(label);
    if (auto existing = entries.find(key); existing != entries.end()) {
        for (const auto& [code, text] : localizedTexts) existing->second[code] = text;
        return;
    }
    entries[key] = localizedTexts;
    _labelOrder.push_back(key);
}

// Removes the key from both the map and the order list; an unknown label changes nothing.
void LocalizationData::RemoveEntry(std::string_view label) {
    const std::string key(label);
    entries.erase(key);
    std::erase(_labelOrder, key);
}

void LocalizationData::AddLanguageColumn(std::string_view languageCode,
                                         std::string_view /*langDescription*/) {
    if (languageCode.empty() || IsLanguage(languageCode)) return;
    // A table made from nothing gets its key column first, or it would not read back as a table.
    if (headers.empty()) headers.emplace_back("Label");
    const std::string code(languageCode);
    headers.push_back(code);
    // try_emplace leaves a text already stored under this code as it is.
    for (auto& [label, texts] : entries) texts.try_emplace(code);
}

void LocalizationData::RemoveLanguageColumn(std::string_view languageCode) {
    // IsLanguage is false for the label and description columns, so this method cannot remove
    // them.
    if (languageCode.empty() || !IsLanguage(languageCode)) return;
    const std::string code(languageCode);
    std::erase(headers, code);
    langDescriptions.erase(code);
    for (auto& [label, texts] : entries) texts.erase(code);
}

bool LocalizationData::IsLanguage(std::string_view header) const {
    const std::vector<std::string> languages = GetAllLanguages();
    return std::find(languages.begin(), languages.end(), header) != languages.end();
}

std::vector<std::string> LocalizationData::GetAllLanguages() const {
    std::vector<std::string> languages;
    for (const std::string& h : headers) {
        // Lower case is used only for the test, and the header is returned in its own spelling,
        // which other methods use as the key into the texts.
        const std::string lower = Lower(h);
        if (lower != "label" && lower != "description") languages.push_back(h);
    }
    return languages;
}

std::vector<std::string> LocalizationData::GetAllLabels() const {
    std::vector<std::string> labels;
    // The map can be changed directly, so an ordered key that is no longer in it is skipped.
    for (const std::string& label : _labelOrder)
        if (entries.contains(label)) labels.push_back(label);
    // Keys written into the map directly come after, in key order.
    for (const auto& [label, texts] : entries)
        if (std::find(_labelOrder.begin(), _labelOrder.end(), label) == _labelOrder.end())
            labels.push_back(label);
    return labels;
}

std::map<std::string, std::map<std::string, std::string>> LocalizationData::GetAllTranslations() const {
    std::map<std::string, std::map<std::string, std::string>> byLanguage;
    const std::vector<std::string> languages = GetAllLanguages();
    // Indexing creates an empty map, so a language without any text still appears in the result.
    for (const std::string& language : languages) byLanguage[language];
    for (const auto& [label, texts] : entries)
        for (const std::string& language : languages)
            if (auto t = texts.find(language); t != texts.end()) byLanguage[language][label] = t->second;
    return byLanguage;
}

std::string LocalizationData::GetKeyDescription(std::string_view label) const {
    const auto entry = entries.find(std::string(label));
    if (entry == entries.end()) return {};
    const auto d = entry->second.find("Description");
    return d == entry->second.end() ? std::string() : d->second;
}

}  // namespace game
