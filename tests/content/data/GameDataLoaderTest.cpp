// Broken data files: each fault gives exactly one diagnostic that names the file and the field, the
// data is reported unusable, and nothing crashes.
#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/data/GameDataLoader.h"
#include "engine/core/Log.h"

namespace content {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Copies the whole stream buffer in one go, so line breaks stay as they are. A file that can't be
// opened gives an empty string instead of an error, and SetUp depends on that to notice absent
// shipped data.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file.
// A Load on the next line therefore sees the full text. An existing file is overwritten.
void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

// A data folder of its own for one case, removed afterwards.
class DataFolder {
  public:
    // The process id keeps test programs running at the same time apart, and the counter does so
    // for folders within one process: process 4242 gets pearlfall_data_test_4242_0, then
    // pearlfall_data_test_4242_1. The counter is static, so it runs on across cases and tests.
    DataFolder() {
        static std::atomic<int> counter{0};
        _path = fs::temp_directory_path() /
                ("pearlfall_data_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::create_directories(_path);
    }
    // Takes the error_code form of remove_all because the other form throws, and an exception
    // leaving a destructor would end the whole test program. A folder that can't be deleted is
    // left behind without failing the test.
    ~DataFolder() {
        std::error_code ignored;
        fs::remove_all(_path, ignored);
    }
    const fs::path& Path() const { return _path; }

  private:
    fs::path _path;
};

// Holds the shipped files as text, read once for the suite. The tests work on copies of that text
// and load them from a DataFolder, so the shipped files are never written and one test's faults
// can't reach the next.
class BrokenData : public ::testing::Test {
  protected:
    // Runs once, before the first test. The files are kept as raw text, not as parsed JSON,
    // because some cases damage the syntax itself.
    static void SetUpTestSuite() {
        const fs::path shipped = GameDataLoader::DefaultDataDir();
        configText = ReadFile(shipped / GameDataLoader::kGameConfigFile);
        gemsText = ReadFile(shipped / GameDataLoader::kGemsFile);
    }
    void SetUp() override {
        // The loader's complaints are expected here and would clutter the test output. TearDown
        // switches stderr back on, and GoogleTest calls it even when the assertion below fails.
        engine::Log::SetStderr(false);
        // Stops the test before its body runs. With an empty text Json::parse would throw, and the
        // cause would be harder to see than this message.
        ASSERT_FALSE(configText.empty()) << "shipped data not found in " << GameDataLoader::DefaultDataDir();
    }
    void TearDown() override { engine::Log::SetStderr(true); }

    static std::string configText;
    static std::string gemsText;
};

// Static data members that aren't inline need a definition outside the class, or the program
// doesn't link.
std::string BrokenData::configText;
std::string BrokenData::gemsText;

// One row of the fault table. Each row sets either change or rewrite and passes nullptr for the
// other, which makes an empty std::function that the loop tests for and skips.
struct Case {
    const char* name;
    // Changes the parsed shipped files (or, for raw faults, replaces their text).
    std::function<void(Json& config, Json& gems)> change;
    // Clearing a text stands for a missing file, since the loop writes no file for an empty text.
    std::function<void(std::string& configText, std::string& gemsText)> rewrite;
    // Long messages may be cut short here, as the comparison stops where this text ends.
    const char* diagnostic;  // the start of the one line
};

// Returns a reference into the document, so assigning to or erasing from the result edits config
// itself. The index must be that of an existing world: on a non-const array, operator[] past the
// end adds null entries instead of failing.
Json& World(Json& config, int i) {
    return config["worlds"][i];
}

// A row must break one rule and no other, because the loop demands exactly one problem. When
// adding a row, check that the change doesn't upset a second field that refers to the first.
TEST_F(BrokenData, EachFaultGivesOneDiagnosticNamingFileAndField) {
    const Case cases[] = {
        {"game config missing", nullptr, [](std::string& c, std::string&) { c.clear(); },
         "game_config.json: cannot read"},
        {"gems missing", nullptr, [](std::string&, std::string& g) { g.clear(); }, "gems.json: cannot read"},
        {"game config syntax error", nullptr,
         [](std::string& c, std::string&) { c = c.substr(0, c.size() / 2); },
         "game_config.json: invalid JSON: parse error at line"},
        {"gems syntax error", nullptr,
         [](std::string&, std::string& g) { g.insert(g.find("gem_r01"), "\","); },
         "gems.json: invalid JSON: parse error at line"},
        {"missing field", [](Json& c, Json&) { World(c, 2).erase("gemValues"); }, nullptr,
         "game_config.json: worlds[2].gemValues: missing field, expected a non-empty array of integers"},
        {"wrong type", [](Json& c, Json&) { World(c, 2)["gemValues"] = "lots"; }, nullptr,
         "game_config.json: worlds[2].gemValues: expected a non-empty array of integers of at least 1, found "
         "the "
         "text \"lots\""},
        {"empty gem values", [](Json& c, Json&) { World(c, 1)["gemValues"] = Json::array(); }, nullptr,
         "game_config.json: worlds[1].gemValues: expected a non-empty array of integers of at least 1, found "
         "an "
         "empty array"},
        {"fractional gem value", [](Json& c, Json&) { World(c, 0)["gemValues"][3] = 4999.5; }, nullptr,
         "game_config.json: worlds[0].gemValues[3]: expected an integer of at least 1, found 4999.5"},
        {"empty palette", [](Json& c, Json&) { c["palettes"]["master"] = Json::array(); }, nullptr,
         "game_config.json: palettes.master: expected an array of at least two distinct colours, found an "
         "empty "
         "array"},
        {"one-colour palette", [](Json& c, Json&) { c["palettes"]["bonus"] = Json::array({"#FFD21F"}); },
         nullptr,
         "game_config.json: palettes.bonus: expected an array of at least two distinct colours, found an "
         "array of 1 "
         "entry"},
        {"repeated colour", [](Json& c, Json&) { c["palettes"]["ice"][3] = c["palettes"]["ice"][0]; },
         nullptr, "game_config.json: palettes.ice[3]: the same colour as an earlier entry of the palette"},
        {"unreadable colour", [](Json& c, Json&) { c["palettes"]["desert"][2] = "#GG0000"; }, nullptr,
         "game_config.json: palettes.desert[2]: expected an HTML colour such as \"#3A7FF0\", found the text "
         "\"#GG0000\""},
        {"unknown palette", [](Json& c, Json&) { World(c, 1)["autoColorPalettes"][1] = "dune"; }, nullptr,
         "game_config.json: worlds[1].autoColorPalettes[1]: unknown palette \"dune\""},
        {"no palette at all",
         [](Json& c, Json&) {
             // Both lists are emptied because the expected message ties them together:
             // colorPalettes needs an entry when autoColorPalettes doesn't supply one.
             World(c, 3)["autoColorPalettes"] = Json::array();
             World(c, 3)["colorPalettes"] = Json::array();
         },
         nullptr,
         "game_config.json: worlds[3].colorPalettes: expected at least one palette when autoColorPalettes"},
        {"shield chance without shields",
         [](Json& c, Json&) { World(c, 3)["shieldTemplates"] = Json::array(); }, nullptr,
         "game_config.json: worlds[3].shieldTemplates: expected at least one template when shieldChance is "
         "above "
         "0"},
        {"chance above 1", [](Json& c, Json&) { World(c, 1)["rockLevelChance"] = 1.5; }, nullptr,
         "game_config.json: worlds[1].rockLevelChance: expected a number from 0 to 1, found 1.5"},
        {"no worlds", [](Json& c, Json&) { c["worlds"] = Json::array(); }, nullptr,
         "game_config.json: worlds: expected a non-empty array of worlds, found an empty array"},
        {"repeated world id", [](Json& c, Json&) { World(c, 4)["worldId"] = World(c, 0)["worldId"]; },
         nullptr, "game_config.json: worlds[4].worldId: the id \"w_meadow\" is used twice"},
        {"rarity missing", [](Json& c, Json&) { c["gemRarities"].erase(4); }, nullptr,
         "game_config.json: gemRarities: no description of rarity Mythic"},
        {"rarity twice", [](Json& c, Json&) { c["gemRarities"][4]["rarity"] = "Rare"; }, nullptr,
         "game_config.json: gemRarities[4].rarity: a second description of rarity Rare"},
        {"level field of the wrong type",
         [](Json& c, Json&) { World(c, 0)["overrideLevels"][3]["layers"] = "two"; }, nullptr,
         "game_config.json: worlds[0].overrideLevels[3].layers: expected an integer from 1 to 6, found the "
         "text "
         "\"two\""},
        {"misspelt level field", [](Json& c, Json&) { World(c, 0)["overrideLevels"][0]["ballz"] = 3; },
         nullptr, "game_config.json: worlds[0].overrideLevels[0].ballz: unknown field"},
        {"unknown level type",
         [](Json& c, Json&) { World(c, 2)["bonusLevelConfig"]["levelType"] = "Secret"; }, nullptr,
         "game_config.json: worlds[2].bonusLevelConfig.levelType: expected one of Normal, Bonus, Boss, "
         "Warson, found "
         "the text \"Secret\""},
        {"template name of the wrong type", [](Json& c, Json&) { World(c, 1)["planetTemplate"] = 7; },
         nullptr, "game_config.json: worlds[1].planetTemplate: expected a template name or null, found 7"},
        {"duck without its water template", [](Json& c, Json&) { c["ducks"][2].erase("duckWaterTemplate"); },
         nullptr, "game_config.json: ducks[2].duckWaterTemplate: missing field"},
        {"gem rarity out of range", [](Json&, Json& g) { g["gems"][7]["gemRarity"] = 9; }, nullptr,
         "gems.json: gems[7].gemRarity: expected an integer from 0 to 4, found 9"},
        {"fixed mesh beyond its rarity's meshes", [](Json&, Json& g) { g["gems"][0]["fMesh"] = 3; }, nullptr,
         "gems.json: gems[0].fMesh: expected -1 or an index below 3 (the gem meshes of rarity Common), found "
         "3"},
        {"world without gems of its rarities",
         [](Json& c, Json& g) {
             // Starts as an explicit array, because a default Json is null and would stay null if
             // no gem were kept.
             Json kept = Json::array();
             for (const Json& gem : g["gems"])
                 if (gem["gemRarity"] != 4) kept.push_back(gem);
             // Replaced only after the loop, which is still walking the old array until then.
             // Rarity 4 is Mythic, so the catalogue now has no Mythic gem.
             g["gems"] = kept;
             // Limits this world to the rarity just removed. The fault spans both files: the field
             // named is in the game config, while the gems it lacks are in the catalogue.
             World(c, 4)["allowedRarities"] = Json::array({"Mythic"});
         },
         nullptr, "game_config.json: worlds[4].allowedRarities: no gem of these rarities in gems.json"},
        {"empty catalogue", [](Json&, Json& g) { g["gems"] = Json::array(); }, nullptr,
         "gems.json: gems: expected at least one gem"},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh copies for each row, so faults don't add up from one case to the next.
        std::string config = configText, gems = gemsText;
        // Goes through parsed JSON and back to text, so these files stay well-formed and the fault
        // lies in the content, not the syntax.
        if (c.change) {
            Json configJson = Json::parse(config), gemsJson = Json::parse(gems);
            c.change(configJson, gemsJson);
            config = configJson.dump(2);
            gems = gemsJson.dump(2);
        }
        // Works on the raw text, which allows faults that a parsed document can't hold, such as a
        // config of 1000 characters cut to its first 500.
        if (c.rewrite) c.rewrite(config, gems);

        DataFolder folder;
        // An empty text leaves the file out altogether, so the loader meets a missing file and not
        // one of zero length.
        if (!config.empty()) WriteFile(folder.Path() / GameDataLoader::kGameConfigFile, config);
        if (!gems.empty()) WriteFile(folder.Path() / GameDataLoader::kGemsFile, gems);

        // Must exist before Load runs, or the lines logged during loading would be missed by the
        // count below.
        engine::LogCapture log;
        const GameDataLoader::Result result = GameDataLoader().Load(folder.Path());
        EXPECT_FALSE(result.usable);
        // An assertion, not an expectation, because the next lines read problems[0]. A failure
        // here ends the whole test, so the remaining rows don't run; the trace names the row that
        // stopped it.
        ASSERT_EQ(result.problems.size(), 1u) << ::testing::PrintToString(result.problems);
        // A prefix test: searching backwards from position 0 can match only at the very start, so
        // the result is 0 when the problem begins with the expected text and npos otherwise.
        EXPECT_EQ(result.problems[0].rfind(c.diagnostic, 0), 0u) << result.problems[0];
        // Broken shipped data is reported in every build, once.
        EXPECT_EQ(log.Count(result.problems[0]), 1);
    }
}

// The control for the fault table: the same copying into a folder, without a change, must load. If
// this fails too, the faults above aren't what makes the data unusable.
TEST_F(BrokenData, UntouchedCopyLoads) {
    DataFolder folder;
    WriteFile(folder.Path() / GameDataLoader::kGameConfigFile, configText);
    WriteFile(folder.Path() / GameDataLoader::kGemsFile, gemsText);
    const GameDataLoader::Result result = GameDataLoader().Load(folder.Path());
    EXPECT_TRUE(result.usable) << ::testing::PrintToString(result.problems);
}

TEST_F(BrokenData, OptionalFieldsTakeTheirDefaults) {
    Json config = Json::parse(configText);
    // Erasing a key that isn't there does nothing, so this also works if the shipped config leaves
    // one of these fields out.
    for (const char* key : {"intTimer", "intStartLevel", "rewardedTimer", "comboTime"}) config.erase(key);
    World(config, 1).erase("continuePrice");
    World(config, 1).erase("autoColorPaletteMinColors");
    World(config, 1).erase("autoColorPaletteMaxColors");
    config["ducks"][0].erase("wearpInterval");
    config["ducks"][0].erase("title");
    DataFolder folder;
    WriteFile(folder.Path() / GameDataLoader::kGameConfigFile, config.dump());
    WriteFile(folder.Path() / GameDataLoader::kGemsFile, gemsText);

    const GameDataLoader::Result result = GameDataLoader().Load(folder.Path());
    ASSERT_TRUE(result.usable) << ::testing::PrintToString(result.problems);
    // Refers into result, which lives to the end of the test.
    const game::GameConfig& g = result.gameConfig;
    EXPECT_EQ(g.intTimer, 120);
    EXPECT_EQ(g.intStartLevel, 15);
    EXPECT_EQ(g.rewardedTimer, 140);
    // Exact comparison is fine for these floats, since 2 and 10 have exact binary forms.
    EXPECT_EQ(g.comboTime, 2.0f);
    EXPECT_EQ(g.worlds[1].continuePrice, 50);
    EXPECT_EQ(g.worlds[1].autoColorPaletteMinColors, 2);
    EXPECT_EQ(g.worlds[1].autoColorPaletteMaxColors, 6);
    EXPECT_EQ(result.ducks[0].wearpInterval, 10.0f);
    EXPECT_EQ(result.ducks[0].title, "");
}

// Three unrelated places are broken at once: a negative chance, an empty list, and a text where a
// palette's array belongs. Loading has to go on past the first fault to find the others.
TEST_F(BrokenData, SeveralFaultsAreEachReported) {
    Json config = Json::parse(configText);
    World(config, 0)["satelliteChance"] = -0.5;
    World(config, 3)["gemValues"] = Json::array();
    config["palettes"]["tutorial2"] = "red";
    DataFolder folder;
    WriteFile(folder.Path() / GameDataLoader::kGameConfigFile, config.dump());
    WriteFile(folder.Path() / GameDataLoader::kGemsFile, gemsText);
    const GameDataLoader::Result result = GameDataLoader().Load(folder.Path());
    EXPECT_FALSE(result.usable);
    // The exact count works both ways: two would mean a fault was passed over, and four that one
    // fault had set off a follow-on report, for example from a field that names the broken
    // palette.
    EXPECT_EQ(result.problems.size(), 3u) << ::testing::PrintToString(result.problems);
}

}  // namespace
}  // namespace content
