// The service: the language it picks from the system, lookups with the English fallback, putting a
// value into a placeholder, and the components that show table texts and follow a language switch.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/TextRenderer.h"
#include "engine/services/ISystem.h"
#include "engine/services/ScopedService.h"
#include "game/localization/LanguageHelper.h"
#include "game/localization/LocalizationManager.h"
#include "game/localization/LocalizedFormattedText.h"
#include "game/localization/LocalizedText.h"
#include "game/localization/TextCase.h"

namespace {

using game::LocalizationManager;

// Stands in for the platform with a fixed language name, so the results don't depend on the
// machine that runs the tests. Opening a URL does nothing and reports failure.
class FakeSystem : public engine::ISystem {
  public:
    explicit FakeSystem(std::string language) : _language(std::move(language)) {}
    std::string SystemLanguage() const override { return _language; }
    bool OpenUrl(std::string_view) override { return false; }

  private:
    std::string _language;
};

// The rows cover the kinds of cell a lookup can meet: a full set of texts, "*" for the English
// text, empty cells, a placeholder, and a letter whose capital form is longer. The lookups and the
// component tests share it, so a changed cell can break several tests.
constexpr const char* kTable =
    "Label,Description,EN,FR,ES,DE\n"
    "LANG_DESCRIPTION,,English,Français,Español,Deutsch\n"
    "$hello,,Hello,Bonjour,Hola,Hallo\n"
    "$same,,Shared,*,*,Gleich\n"
    "$only_en,,English only,,,\n"
    "$won,,Level {0} completed!,Niveau {0} terminé !,¡Nivel {0} superado!,Level {0} geschafft!\n"
    "$street,,street,rue,calle,Straße\n";

// ---- putting a value into a placeholder ----

struct FormatCase {
    const char* input;
    const char* value;
    bool toUpper;
    const char* expected;
};

// These cases have no name, so a failure shows the input, the value and whether capitals were
// asked for.
std::ostream& operator<<(std::ostream& os, const FormatCase& c) {
    return os << "\"" << c.input << "\" with " << c.value << (c.toUpper ? " upper" : "");
}

class FormatTextTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTextTest, TheValueReplacesThePlaceholder) {
    const FormatCase& c = GetParam();
    // The call is made on the class, without an instance or Init, so filling a placeholder needs
    // neither a table nor a registered service.
    EXPECT_EQ(LocalizationManager::FormatText(c.input, c.value, c.toUpper), c.expected);
}

// A ")" between the braces stops a match: "a {x)y} b" stays as it is, while in "a {x)y} {1} b" the
// match starts at the second "{" and only "{1}" becomes 7. "} {0" has no closing brace after the
// opening one and stays too. In "{{0}}" both pairs go, leaving no stray brace. A value that looks
// like a placeholder is put in as plain text.
INSTANTIATE_TEST_SUITE_P(
    Texts, FormatTextTest,
    ::testing::Values(
        FormatCase{"Level {0} completed!", "12", false, "Level 12 completed!"},
        FormatCase{"Level {0} completed!", "12", true, "LEVEL 12 COMPLETED!"},
        FormatCase{"No braces here", "12", false, "No braces here"},
        FormatCase{"no braces", "12", true, "NO BRACES"}, FormatCase{"World {n}", "2", false, "World 2"},
        // The match runs as far as the last closing brace, so with two placeholders
        // everything from the first to the last brace is the one placeholder.
        FormatCase{"{0} of {1}", "5", false, "5"}, FormatCase{"a {0} and {0} b", "3", false, "a 3 b"},
        FormatCase{"a {x)y} b", "7", false, "a {x)y} b"}, FormatCase{"{0}", "{0}", false, "{0}"},
        FormatCase{"a {x)y} {1} b", "7", false, "a {x)y} 7 b"}, FormatCase{"} {0", "7", false, "} {0"},
        FormatCase{"{{0}}", "7", false, "7"},
        // Capitals keep their accents, and German writes ß as SS in capitals.
        FormatCase{"Niveau {0} terminé !", "3", true, "NIVEAU 3 TERMINÉ !"},
        FormatCase{"¡Nivel {0} superado, señor!", "3", true, "¡NIVEL 3 SUPERADO, SEÑOR!"},
        FormatCase{"Größe {0}", "4", true, "GRÖSSE 4"}));

TEST(TextCaseTest, UpperCaseOfTheShippedScriptsAndLetterTests) {
    // Two of these letters break the simple rule of subtracting 0x20: "ÿ" is U+00FF, which would
    // give U+00DF, the "ß", but its capital is U+0178. The capital of "œ" lies just one below it.
    EXPECT_EQ(game::TextCase::ToUpper("àéîõüçñÿœ"), "ÀÉÎÕÜÇÑŸŒ");
    // Greek has two small sigmas, and the one used at the end of a word has the same capital as
    // the other.
    EXPECT_EQ(game::TextCase::ToUpper("αβγ ς привет"), "ΑΒΓ Σ ПРИВЕТ");
    EXPECT_EQ(game::TextCase::ToUpper("déjà ⚠️ 12"), "DÉJÀ ⚠️ 12");
    // The byte 0xFF can't occur in valid UTF-8. It has to come through unchanged, without stopping
    // the conversion of the letters after it.
    EXPECT_EQ(game::TextCase::ToUpper("bad \xFF byte"), "BAD \xFF BYTE");
    // The last character has no upper or lower case but is still a letter, so a test that compares
    // the two cases would miss it.
    for (char32_t c : {U'a', U'Z', U'7', U'é', U'ß', U'ñ', U'Ж', U'語'})
        EXPECT_TRUE(game::TextCase::IsLetterOrDigit(c));
    // The multiplication sign is U+00D7, in the middle of the accented capitals, so a plain range
    // test would take it for a letter. The last character lies above U+FFFF and needs the full
    // width of char32_t.
    for (char32_t c : {U' ', U'!', U'\n', U'¡', U'¿', U'«', U'…', U'×', char32_t(0x26A0), char32_t(0x1F48E)})
        EXPECT_FALSE(game::TextCase::IsLetterOrDigit(c)) << static_cast<uint32_t>(c);
}

// ---- the system language ----

struct MappingCase {
    const char* systemLanguage;
    const char* code;
};

class LanguageMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(LanguageMapping, GivesTheTablesCode) {
    // The mapping is checked twice: directly with the name, then through the registered system
    // service, which must give the same code.
    EXPECT_EQ(game::LanguageHelper::CodeForLanguage(GetParam().systemLanguage), GetParam().code);
    FakeSystem system(GetParam().systemLanguage);
    // The system is declared first and so outlives this registration, which refers to it.
    engine::ScopedService<engine::ISystem> use(system);
    EXPECT_EQ(game::LanguageHelper::Get2LetterISOCodeFromSystemLanguage(), GetParam().code);
}

// The codes can't be derived from the names: Belarusian is BY, Greek is EL, and the two Chinese
// scripts differ as ZH and ZT. Hebrew and Indonesian give IW and IN, not the current ISO codes HE
// and ID. A name without a mapping, an empty name and a name in the wrong case all give EN.
INSTANTIATE_TEST_SUITE_P(
    Languages, LanguageMapping,
    ::testing::Values(MappingCase{"English", "EN"}, MappingCase{"French", "FR"}, MappingCase{"Spanish", "ES"},
                      MappingCase{"German", "DE"}, MappingCase{"Hebrew", "IW"},
                      MappingCase{"Indonesian", "IN"}, MappingCase{"Belarusian", "BY"},
                      MappingCase{"Serbo-Croatian", "SH"}, MappingCase{"Chinese", "ZH"},
                      MappingCase{"Chinese (simplified)", "ZH"}, MappingCase{"Chinese (traditional)", "ZT"},
                      MappingCase{"Greek", "EL"}, MappingCase{"Ukrainian", "UK"}, MappingCase{"Basque", "EU"},
                      MappingCase{"Hindi", "EN"}, MappingCase{"Unknown", "EN"}, MappingCase{"", "EN"},
                      MappingCase{"french", "EN"}));

// A system language, the languages the game offers, and the one that must be chosen from the two.
struct ChoiceCase {
    const char* systemLanguage;
    std::vector<std::string> offered;
    const char* chosen;
};

class LanguageChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(LanguageChoice, TheSystemLanguageWhenOfferedOtherwiseEnglish) {
    FakeSystem system(GetParam().systemLanguage);
    // The registration has to come before Init, which asks the system service for the language.
    engine::ScopedService<engine::ISystem> use(system);
    LocalizationManager manager;
    manager.Init(GetParam().offered, kTable);
    EXPECT_EQ(manager.CurrentLang(), GetParam().chosen);
}

// The choice looks at the offered list and not at the table: IW is chosen although the table has
// no such column. Codes are compared with their case, so Spanish, mapped to ES, does not match
// "es" and falls back to EN.
INSTANTIATE_TEST_SUITE_P(Offers, LanguageChoice,
                         ::testing::Values(ChoiceCase{"French", {"EN", "FR", "ES", "DE"}, "FR"},
                                           ChoiceCase{"German", {"EN", "FR", "ES", "DE"}, "DE"},
                                           ChoiceCase{"Hebrew", {"EN", "IW"}, "IW"},
                                           ChoiceCase{"Hindi", {"EN", "FR"}, "EN"},
                                           ChoiceCase{"Spanish", {"EN", "FR"}, "EN"},
                                           ChoiceCase{"Spanish", {"en", "es"}, "EN"}));

// ---- lookups ----

class ServiceTest : public ::testing::Test {
  protected:
    // The order of these two members matters: the registration needs a finished system when it is
    // built, and it is taken down before the system is destroyed.
    FakeSystem system{"English"};
    engine::ScopedService<engine::ISystem> use{system};
};

TEST_F(ServiceTest, InitReadsTheTableAndSaysSo) {
    engine::LogCapture log;
    LocalizationManager manager;
    int updates = 0;
    // The listener is added before Init so that the announcement made by Init itself is counted.
    // It holds a reference to the counter, which has to live as long as announcements can come.
    manager.onLanguageUpdate.AddListener([&] { ++updates; });
    EXPECT_EQ(manager.GetText("$hello"), "");  // nothing read yet
    manager.Init({"EN", "FR"}, kTable);
    EXPECT_EQ(manager.availableLanguages, (std::vector<std::string>{"EN", "FR"}));
    // The manager keeps the CSV text it was given as well as the table read from it.
    EXPECT_EQ(manager.locale, kTable);
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(log.Contains("LOCAL LANG IS"));
    EXPECT_TRUE(log.Contains("English"));
    EXPECT_TRUE(log.Contains("LOADED LOCALIZATION DATA!"));
    ASSERT_NE(manager.Data(), nullptr);
    // The offered list doesn't filter the table: two languages are offered, but all four columns
    // are read.
    EXPECT_EQ(manager.Data()->GetAllLanguages(), (std::vector<std::string>{"EN", "FR", "ES", "DE"}));
}

// The table tests have a type of the same name with other fields; the unnamed namespaces keep the
// two apart.
struct LookupCase {
    const char* language;
    const char* key;
    const char* expected;
};

// The parameter comes through the interface class because ServiceTest already derives from Test.
// TestWithParam would bring in that base a second time.
class GetTextTest : public ServiceTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(GetTextTest, TheCurrentLanguagesTextWithTheEnglishFallback) {
    LocalizationManager manager;
    manager.Init({"EN", "FR", "ES", "DE"}, kTable);
    // Init has chosen EN, as the fixture's system is English. Without this switch the FR case of
    // "$hello" would read "Hello".
    manager.SetCurrentLang(GetParam().language);
    EXPECT_EQ(manager.GetText(GetParam().key), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Lookups, GetTextTest,
                         ::testing::Values(LookupCase{"EN", "$hello", "Hello"},
                                           LookupCase{"FR", "$hello", "Bonjour"},
                                           LookupCase{"DE", "$street", "Straße"},
                                           LookupCase{"FR", "$same", "Shared"},  // "*" is the English text
                                           LookupCase{"DE", "$same", "Gleich"},
                                           LookupCase{"FR", "$only_en", ""},  // an empty cell is not English
                                           LookupCase{"PL", "$hello", "Hello"},  // no PL column
                                           LookupCase{"FR", "$missing", ""}));

TEST_F(ServiceTest, AnUnreadableTableAnswersEveryKeyWithTheEmptyText) {
    LocalizationManager manager;
    // A header that doesn't start with "Label" makes the whole table unusable, although the row
    // below it is well formed. The answer is the empty text, which the text components take as a
    // reason to keep what they show.
    manager.Init({"EN"}, "Key,EN\n$hello,Hello\n");
    EXPECT_EQ(manager.GetText("$hello"), "");
    LocalizationManager empty;
    empty.Init({"EN"}, "");
    EXPECT_EQ(empty.GetText("$hello"), "");
}

TEST_F(ServiceTest, TheInitialisedServiceIsReachableWhileItLives) {
    {
        LocalizationManager manager;
        // Building a manager does not register it, so code that runs before Init finds no service.
        EXPECT_EQ(LocalizationManager::Service(), nullptr);  // not before Init
        manager.Init({"EN"}, kTable);
        EXPECT_EQ(LocalizationManager::Service(), &manager);
    }
    // The end of the block destroys the manager, which has to take back its registration;
    // otherwise the pointer would lead to a dead object and the next test would start with it.
    EXPECT_EQ(LocalizationManager::Service(), nullptr);
}

TEST_F(ServiceTest, ALanguageSwitchIsAnnouncedOnce) {
    LocalizationManager manager;
    manager.Init({"EN", "FR"}, kTable);
    int updates = 0;
    // Added after Init this time, so the announcement made by Init is not in the count.
    manager.onLanguageUpdate.AddListener([&] { ++updates; });
    manager.SetCurrentLang("FR");
    // Choosing the current language again is not a change. Both calls together give one
    // announcement.
    manager.SetCurrentLang("FR");
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(manager.GetText("$hello"), "Bonjour");
}

// ---- text components ----

class LocalizedTextTest : public ServiceTest {
  protected:
    // The base class has registered the English system by now, so the manager starts in EN and is
    // the service the components find.
    LocalizedTextTest() { manager.Init({"EN", "FR", "ES", "DE"}, kTable); }

    // The object is switched on or off before the text component is added. With active false, a
    // test can set up its components first and then watch the first activation.
    engine::TextRenderer* MakeText(const std::string& authored, bool active = true) {
        engine::Object* object = world.CreateObject("Label");
        object->SetActive(active);
        return object->AddComponent<engine::TextRenderer>(authored);
    }

    // The manager is declared before the world and so is destroyed after it: the components, which
    // follow its language, are gone before it is.
    LocalizationManager manager;
    engine::World world;
};

TEST_F(LocalizedTextTest, ShowsTheKeysTextAndFollowsALanguageSwitch) {
    engine::TextRenderer* text = MakeText("authored");
    auto* localized = text->GetObject().AddComponent<game::LocalizedText>();
    localized->stringId = "$hello";
    // The object is already active when the component is added, before it has a key, so the text
    // has to be asked for by hand once the key is set.
    localized->UpdateText();
    EXPECT_EQ(text->GetText(), "Hello");

    manager.SetCurrentLang("DE");
    // No update is called here: the language switch alone has to reach the component.
    EXPECT_EQ(text->GetText(), "Hallo");

    // A text that is not shown while the language changes catches up when it is shown again.
    text->GetObject().SetActive(false);
    manager.SetCurrentLang("ES");
    // While the object is inactive the switch leaves its text alone, so the German word is still
    // there.
    EXPECT_EQ(text->GetText(), "Hallo");
    text->GetObject().SetActive(true);
    EXPECT_EQ(text->GetText(), "Hola");
}

TEST_F(LocalizedTextTest, TakesItsTextWhenFirstActivatedAndKeepsTheAuthoredTextWithoutAnAnswer) {
    engine::TextRenderer* upper = MakeText("authored", false);
    auto* a = upper->GetObject().AddComponent<game::LocalizedText>();
    a->stringId = "$street";
    a->upperCase = true;
    // The language changes before the first activation, so the activation has to read the current
    // language and not the one from when the component was added.
    manager.SetCurrentLang("DE");
    EXPECT_EQ(upper->GetText(), "authored");  // not activated yet
    upper->GetObject().SetActive(true);
    // The text is looked up first and then put in capitals: "Straße" becomes "STRASSE", one letter
    // longer.
    EXPECT_EQ(upper->GetText(), "STRASSE");

    engine::TextRenderer* missing = MakeText("Fallback");
    auto* b = missing->GetObject().AddComponent<game::LocalizedText>();
    b->stringId = "$no_such_key";
    b->UpdateText();
    // An empty answer doesn't overwrite the text, so a wrong key shows the authored words and not
    // a blank label.
    EXPECT_EQ(missing->GetText(), "Fallback");
    manager.SetCurrentLang("FR");
    EXPECT_EQ(missing->GetText(), "Fallback");

    engine::TextRenderer* emptyCell = MakeText("Kept");
    auto* c = emptyCell->GetObject().AddComponent<game::LocalizedText>();
    // The language is still FR from the switch above, and this key's FR cell is empty. An empty
    // cell is treated like an unknown key.
    c->stringId = "$only_en";
    c->UpdateText();
    EXPECT_EQ(emptyCell->GetText(), "Kept");  // FR has no text for it
}

TEST_F(LocalizedTextTest, FormattedTextFillsEveryKeyPlaceholder) {
    const LocalizationManager* service = &manager;
    EXPECT_EQ(game::LocalizedFormattedText::Fill("{$hello} / {$street}!", service), "Hello / street!");
    // Only "{$", a name and "}" together form a key placeholder. "{$missing}" is one, so it is
    // replaced by its empty text. The others stay as written: "{0}" and "{hello}" have no "$",
    // "{$}" has no name, and the last one is not closed.
    EXPECT_EQ(game::LocalizedFormattedText::Fill("[{$missing}] {0} {$} {hello} {$hello", service),
              "[] {0} {$} {hello} {$hello");
    // Without a service a key placeholder still goes, leaving nothing in its place.
    EXPECT_EQ(game::LocalizedFormattedText::Fill("{$hello}", nullptr), "");

    engine::TextRenderer* text = MakeText("authored", false);
    auto* formatted = text->GetObject().AddComponent<game::LocalizedFormattedText>();
    formatted->baseText = "{$hello}, {$street}";
    // Capitals are applied after the placeholders are filled. Done before, the keys would turn
    // into "$HELLO" and "$STREET", which the table does not have.
    formatted->upperCase = true;
    text->GetObject().SetActive(true);
    EXPECT_EQ(text->GetText(), "HELLO, STREET");
    manager.SetCurrentLang("DE");
    // The switch fills the base text anew, which works because the keys are kept there and not
    // overwritten by the shown text.
    EXPECT_EQ(text->GetText(), "HALLO, STRASSE");
}

TEST(LocalizedTextWithoutService, TheAuthoredTextStays) {
    // This test uses no fixture and relies on earlier managers having taken back their
    // registration. The fatal assertion stops it here if one is left, as the checks below would
    // then mean nothing.
    ASSERT_EQ(LocalizationManager::Service(), nullptr);
    engine::World world;
    engine::Object* object = world.CreateObject("Label");
    object->SetActive(false);
    auto* text = object->AddComponent<engine::TextRenderer>("authored");
    auto* localized = object->AddComponent<game::LocalizedText>();
    localized->stringId = "$hello";
    // Both ways to a text are tried without a service, the activation and the direct update, and
    // neither may change what is shown.
    object->SetActive(true);
    localized->UpdateText();
    EXPECT_EQ(text->GetText(), "authored");
    EXPECT_EQ(localized->text.Get(), nullptr);  // without a service it takes nothing
}

}  // namespace
