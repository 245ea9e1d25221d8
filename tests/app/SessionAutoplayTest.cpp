// `pearlfall autoplay --levels N`, run as the built program: whole sessions through the scene flow,
// checked by their JSON lines and by the save they leave behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/store/Json.h"
#include "engine/store/KeyValueStore.h"

namespace {
namespace fs = std::filesystem;

struct SessionRun {
    int status = -1;
    std::vector<engine::OrderedJson> lines;
};

// The lines of one field over the session, as text (a string field without its quotes).
std::vector<std::string> Column(const SessionRun& run, const char* field) {
    std::vector<std::string> values;
    for (const auto& line : run.lines) {
        const auto* value = engine::json::Find(line, field);
        values.push_back(!value               ? "<missing>"
                         : value->is_string() ? value->get<std::string>()
                                              : value->dump());
    }
    return values;
}

class SessionAutoplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        program = PEARLFALL_PROGRAM;
        ASSERT_TRUE(fs::exists(program)) << program;
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("pearlfall-session-" + std::to_string(::getpid()) + "-" + std::string(test->name()));
        fs::remove_all(dir);
        fs::create_directories(dir / "save");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the program with the arguments, and the environment variables before them.
    SessionRun Run(const std::string& args, const std::string& environment = "") const {
        const std::string command = environment + " '" + program.string() + "' autoplay " + args + " 2>'" +
                                    (dir / "stderr.txt").string() + "'";
        SessionRun run;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return run;
        std::string out;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        const int status = ::pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            auto parsed = engine::json::Parse(line);
            EXPECT_TRUE(parsed.has_value()) << line;
            if (parsed) run.lines.push_back(*parsed);
        }
        return run;
    }
    std::string Diagnostics() const {
        std::ifstream in(dir / "stderr.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // A save of a player who has started before, at that level of the first world, with coins.
    void WriteSave(int levelIndex, int coins) const {
        engine::KeyValueStore store;
        ASSERT_TRUE(store.Open((dir / "save" / "save.db").string()));
        store.SetInt("FirstGameStart", 1);
        store.SetInt("LevelIndex", levelIndex);
        store.SetInt("LevelCount", levelIndex);
        store.SetInt("WorldIndex", 0);
        store.SetInt("coins", coins);
        ASSERT_TRUE(store.Save());
    }
    int Stored(const char* key) const {
        engine::KeyValueStore store;
        EXPECT_TRUE(store.Open((dir / "save" / "save.db").string()));
        return store.GetInt(key, -1);
    }
    std::string SaveArgs() const { return "--data-dir '" + (dir / "save").string() + "'"; }

    fs::path program;
    fs::path dir;
};

// From a fresh save the first world's first levels chain into each other, the third leads to the
// planet, the fourth to the gem creator; the progress is saved in the data folder, and a second
// session plays on from there.
TEST_F(SessionAutoplayTest, FreshSaveWinsLevelsInOrderAndSessionsPlayOn) {
    SessionRun run = Run("--levels 4 " + SaveArgs());
    ASSERT_EQ(run.status, 0) << Diagnostics();
    ASSERT_EQ(run.lines.size(), 4u);
    EXPECT_EQ(Column(run, "world"), (std::vector<std::string>{"0", "0", "0", "0"}));
    EXPECT_EQ(Column(run, "level"), (std::vector<std::string>{"0", "1", "2", "3"}));
    EXPECT_EQ(Column(run, "result"), (std::vector<std::string>{"won", "won", "won", "won"}));
    EXPECT_EQ(Column(run, "type"), (std::vector<std::string>{"Normal", "Normal", "Normal", "Normal"}));
    EXPECT_EQ(Column(run, "levelIndexAfter"), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(Column(run, "levelCountAfter"), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(Column(run, "worldIndexAfter"), (std::vector<std::string>{"0", "0", "0", "0"}));
    EXPECT_EQ(Column(run, "next"),
              (std::vector<std::string>{"Main", "Main", "PlanetCutscene", "GemCreator"}));
    for (const auto& line : run.lines) {
        EXPECT_GT(line["shots"].get<int>(), 0) << line.dump();
        EXPECT_GT(line["pearls"].get<int>(), 0) << line.dump();
        EXPECT_GT(line["frames"].get<int>(), 0) << line.dump();
        EXPECT_EQ(line["continues"].get<int>(), 0) << line.dump();
    }
    EXPECT_EQ(Stored("FirstGameStart"), 1);
    EXPECT_EQ(Stored("LevelIndex"), 4);
    EXPECT_EQ(Stored("LevelCount"), 4);
    EXPECT_EQ(Stored("WorldIndex"), 0);

    SessionRun again = Run("--levels 1 " + SaveArgs());
    ASSERT_EQ(again.status, 0) << Diagnostics();
    ASSERT_EQ(again.lines.size(), 1u);
    EXPECT_EQ(Column(again, "level"), (std::vector<std::string>{"4"}));
    EXPECT_EQ(Column(again, "next"), (std::vector<std::string>{"GemCreator"}));
    EXPECT_EQ(Stored("LevelIndex"), 5);
    EXPECT_EQ(Stored("LevelCount"), 5);
}

// With ads from the fourth won level on and no cool-downs in the way, every second won level goes
// through the ad break (whose advertisement the bot sits through and closes), never two in a row.
TEST_F(SessionAutoplayTest, AdBreaksFollowEverySecondLevelFromTheStartLevel) {
    const char* shipped = std::getenv("PEARLFALL_DATA");
    ASSERT_NE(shipped, nullptr);
    const fs::path data = dir / "data";
    fs::copy(shipped, data, fs::copy_options::recursive);
    std::string config;
    {
        std::ifstream in(data / "game_config.json");
        std::stringstream text;
        text << in.rdbuf();
        config = text.str();
    }
    for (const auto& [key, value] :
         {std::pair{"intStartLevel", "4"}, {"intTimer", "0"}, {"rewardedTimer", "0"}}) {
        const std::regex field(std::string("\"") + key + "\": *[0-9]+");
        ASSERT_TRUE(std::regex_search(config, field)) << key;
        config = std::regex_replace(config, field, std::string("\"") + key + "\": " + value,
                                    std::regex_constants::format_first_only);
    }
    std::ofstream(data / "game_config.json") << config;

    SessionRun run = Run("--levels 6", "PEARLFALL_DATA='" + data.string() + "'");
    ASSERT_EQ(run.status, 0) << Diagnostics();
    EXPECT_EQ(Column(run, "next"), (std::vector<std::string>{"Main", "Main", "PlanetCutscene", "AdBreak",
                                                             "GemCreator", "AdBreak"}));
    EXPECT_EQ(Column(run, "levelCountAfter"), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
}

// Out of balls (the level's shortcut takes them all early): a continue for coins while the coins
// allow, at the doubled price the next time; a free continue for a rewarded ad watched to its end
// when they do not; and when neither is left the level is given up and played again, each lost
// attempt with its own line, until the session stops retrying.
TEST_F(SessionAutoplayTest, OutOfBallsContinuesWhileItCanAndOtherwiseRetries) {
    const std::string outOfBalls = "--level-screen continue ";
    struct Case {
        int levelIndex;
        int coins;
        int coinsAfter;
    };
    // 120 coins pay for one continue (50), not for the second (100): that one is free.
    for (const Case& c : {Case{1, 120, 70}, Case{0, 0, 0}}) {
        WriteSave(c.levelIndex, c.coins);
        SessionRun run = Run("--levels 1 " + outOfBalls + SaveArgs());
        ASSERT_EQ(run.status, 0) << Diagnostics();
        ASSERT_EQ(run.lines.size(), 1u) << "level " << c.levelIndex;
        const auto& line = run.lines[0];
        EXPECT_EQ(line["result"], "won") << line.dump();
        EXPECT_GE(line["continues"].get<int>(), 1) << line.dump();
        EXPECT_EQ(line["coinsAfter"].get<int>(), c.coinsAfter) << line.dump();
        EXPECT_EQ(Stored("coins"), c.coinsAfter);
        EXPECT_EQ(Stored("LevelIndex"), c.levelIndex + 1);
    }

    // The third level needs more shots than it has balls before and after one free continue: it is
    // lost, again and again, until the session gives up on it (or, should a retry ever clear it, won).
    WriteSave(2, 0);
    SessionRun lost = Run("--levels 1 --attempts 4 " + outOfBalls + SaveArgs());
    ASSERT_FALSE(lost.lines.empty()) << Diagnostics();
    const bool wonInTheEnd = lost.lines.back()["result"] == "won";
    const std::size_t lostAttempts = lost.lines.size() - (wonInTheEnd ? 1 : 0);
    EXPECT_GE(lostAttempts, 1u);
    for (std::size_t i = 0; i < lostAttempts; ++i) {
        const auto& line = lost.lines[i];
        EXPECT_EQ(line["level"], 2) << line.dump();
        EXPECT_EQ(line["result"], "out_of_balls") << line.dump();
        EXPECT_TRUE(line["next"].is_null()) << line.dump();
        EXPECT_EQ(line["continues"], 1) << line.dump();
        EXPECT_EQ(line["levelIndexAfter"], 2) << line.dump();
    }
    if (wonInTheEnd) {
        EXPECT_EQ(lost.status, 0) << Diagnostics();
        EXPECT_EQ(Stored("LevelIndex"), 3);
    } else {
        EXPECT_EQ(lost.status, 1);
        EXPECT_NE(Diagnostics().find("lost 4 times in a row"), std::string::npos) << Diagnostics();
        EXPECT_EQ(lostAttempts, 4u);
        EXPECT_EQ(Stored("LevelIndex"), 2);
    }
    // Each attempt plays from its own seed: they do not all end alike.
    if (lostAttempts >= 3) {
        std::vector<std::string> pearls = Column(lost, "pearls");
        pearls.resize(lostAttempts);
        EXPECT_NE(std::count(pearls.begin(), pearls.end(), pearls.front()), static_cast<long>(pearls.size()));
    }
}

}  // namespace
