/*
 * Runs the level-info command inside the test process and checks the JSON lines it prints.
 * LevelInfo sends the arguments through ParseCommandLine, calls RunLevelInfo with string streams
 * and parses the captured text, so a test can compare raw output or single fields. The fixture
 * gives each test an empty folder; the test that needs a save writes one there first and passes
 * the folder with --data-dir. Repeatability is checked by running the same arguments twice.
 */
#include "app/LevelInfoCommand.h"

#include "app/DataPaths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "content/GameContent.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/Json.h"
#include "engine/store/KeyValueStore.h"
#include "game/state/GameManager.h"
#include "game/state/PlayerStore.h"

namespace app {
namespace {
namespace fs = std::filesystem;

std::string DataDir() {
    return ShippedDataDirectory("");
}

// The result of one run. An output line that is not JSON is reported and left out of lines, but it
// stays in out.
struct LevelInfoRun {
    int status = 0;
    std::vector<engine::OrderedJson> lines;
    std::string out, err;
};

// Uses EXPECT throughout, since the ASSERT macros need a function that returns void. A parse error
// is therefore reported while the run still goes ahead.
LevelInfoRun LevelInfo(std::vector<std::string> args) {
    args.insert(args.begin(), "level-info");
    ParseResult parsed = ParseCommandLine(args);
    EXPECT_EQ(parsed.error, "");
    std::ostringstream out, err;
    LevelInfoRun run;
    run.status = RunLevelInfo(parsed.options, DataDir(), out, err);
    run.out = out.str();
    run.err = err.str();
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        auto parsedLine = engine::json::Parse(line);
        EXPECT_TRUE(parsedLine.has_value()) << line;
        if (parsedLine) run.lines.push_back(*parsedLine);
    }
    return run;
}

class LevelInfoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::SetStderr(false);
        // The process id keeps test processes running at the same time out of each other's folder;
        // the removal below clears what an earlier process with the same id may have left.
        dir = fs::temp_directory_path() / ("pearlfall-level-info-test-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        // Logging is switched back on, so that later tests in this process do not inherit the
        // silence.
        engine::Log::SetStderr(true);
        engine::Log::SetEnabled(true);
    }

    // A save in which the player owns `gems` gems of the second world.
    void WriteSaveWithSecondWorldGems(int gems) {
        content::GameContent gameContent = content::GameContent::Load(DataDir());
        ASSERT_TRUE(gameContent.usable);
        engine::KeyValueStore store;
        ASSERT_TRUE(store.Open((dir / "save.db").string()));
        // Installed before the manager is created, so that whatever reaches for PlayerStore() from
        // here on gets this file and not the in-memory store.
        game::SetPlayerStore(&store);
        {
            // The inner block destroys the world and its manager while the store is still open and
            // installed.
            engine::World world;
            game::GameManager* manager = content::CreateGameManager(world, gameContent);
            for (int i = 0; i < gems; ++i) {
                game::UnlockedGem gem;
                gem.id = "gem" + std::to_string(i);
                // Worlds count from 0, so index 1 is the world that the tests ask for with --world
                // 1.
                gem.worldId = gameContent.gameConfig->worlds[1].worldId;
                gem.unlockTime = "2026-01-01T00:00:00.0000000Z";
                gem.stolen = i == 0 ? 1 : 0;  // stolen gems count for the villain's levels
                manager->unlockedGems.push_back(gem);
            }
            manager->Save();
        }
        // Uninstalled before the local store is destroyed, otherwise PlayerStore() would return a
        // dangling reference.
        game::SetPlayerStore(nullptr);
    }

    fs::path dir;
};

TEST_F(LevelInfoTest, PrintsOneDeterministicLinePerLevel) {
    LevelInfoRun first = LevelInfo({"--world", "3", "--levels", "0-500"});
    ASSERT_EQ(first.status, 0) << first.err;
    // The range includes both ends: 0 to 500 makes 501 lines. As it starts at 0, a line's index is
    // also its level number.
    ASSERT_EQ(first.lines.size(), 501u);
    for (std::size_t i = 0; i < first.lines.size(); ++i) {
        const auto& l = first.lines[i];
        EXPECT_EQ(l["world"], 3);
        EXPECT_EQ(l["level"], static_cast<int>(i));
        for (const char* field :
             {"type", "worldId", "worldGems", "seed", "layers", "startRadius", "minSeeds", "maxSeeds",
              "extraSeeds", "pattern", "satellitesInLevel", "shield", "rotation", "propellerBubbleChance",
              "rockZoneChance", "estimatedBubbles", "override"})
            EXPECT_TRUE(l.contains(field)) << field << " missing at level " << i;
        // Layers lie one unit of radius apart, starting at startRadius, so this limit puts the
        // outermost at 16 or less: a start of 11 with 6 layers adds up to 17, and the last layer
        // sits at 16.
        EXPECT_LE(l["startRadius"].get<int>() + l["layers"].get<int>(), 17);
        EXPECT_LE(l["layers"].get<int>(), 6);
    }
    // The seed follows from the indices alone: level 7 of world 3 gets 307 on every run.
    EXPECT_EQ(first.lines[7]["seed"], 7 + 300);

    LevelInfoRun again = LevelInfo({"--world", "3", "--levels", "0-500"});
    // Comparing the raw text also pins the order of the fields and the number format, not just the
    // values.
    EXPECT_EQ(again.out, first.out);
    // One level alone prints what it printed within the range.
    LevelInfoRun one = LevelInfo({"--world", "3", "--level", "123"});
    ASSERT_EQ(one.lines.size(), 1u);
    EXPECT_EQ(one.lines[0], first.lines[123]);
}

TEST_F(LevelInfoTest, TheLevelTypeFollowsTheSaveWhichIsNeverWritten) {
    WriteSaveWithSecondWorldGems(2);
    // Reads in binary mode, so the comparison below is byte for byte.
    auto readFile = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The snapshot is taken after the helper has returned and its store is destroyed, so writes
    // made while preparing the save are already in it.
    const std::string before = readFile(dir / "save.db");
    // The number of files is compared as well, which would show a file created beside the save
    // even if save.db itself stayed the same.
    const auto filesBefore = std::distance(fs::directory_iterator(dir), fs::directory_iterator());

    LevelInfoRun withGems = LevelInfo({"--world", "1", "--level", "25", "--data-dir", dir.string()});
    ASSERT_EQ(withGems.status, 0) << withGems.err;
    ASSERT_EQ(withGems.lines.size(), 1u);
    EXPECT_EQ(withGems.lines[0]["type"], "Warson");

    // A fresh save (no gems) makes the same level a normal one.
    LevelInfoRun fresh = LevelInfo({"--world", "1", "--level", "25"});
    // No size check comes first here, so at() is used: it throws if the run printed nothing, where
    // [] would read past the end.
    EXPECT_EQ(fresh.lines.at(0)["type"], "Normal");

    EXPECT_EQ(readFile(dir / "save.db"), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), filesBefore);
}

TEST_F(LevelInfoTest, HandMadeLevelsAreMarked) {
    LevelInfoRun run = LevelInfo({"--world", "0", "--levels", "0-2"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Three lines are expected, but only level 0 is tested for the mark.
    ASSERT_EQ(run.lines.size(), 3u);
    // The first world opens with hand-made tutorial levels.
    EXPECT_EQ(run.lines[0]["override"], true);
}

// --build adds the planet the level scene builds; the same indices build the same planet.
TEST_F(LevelInfoTest, BuildDescribesTheBuiltPlanet) {
    LevelInfoRun first = LevelInfo({"--world", "1", "--levels", "3-4", "--build"});
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(first.lines.size(), 2u);
    // Taken by non-const reference, because buildMs is erased from the stored line at the end of
    // the loop.
    for (auto& l : first.lines) {
        ASSERT_TRUE(l.contains("layersBuilt"));
        const auto& layers = l["layersBuilt"];
        // The planet must have as many layers as the level's description announces.
        ASSERT_EQ(static_cast<int>(layers.size()), l["layers"].get<int>());
        int bubbles = 0, zones = 0;
        for (std::size_t i = 0; i < layers.size(); ++i) {
            // Layer i sits at startRadius + i: with a start of 5, the third layer has radius 7.
            EXPECT_EQ(layers[i]["radius"].get<float>(),
                      l["startRadius"].get<float>() + static_cast<float>(i));
            bubbles += layers[i]["bubbles"].get<int>();
            zones += layers[i]["zones"].get<int>();
            // Rock zones are counted among the zones, so they cannot outnumber them.
            EXPECT_LE(layers[i]["rockZones"].get<int>(), layers[i]["zones"].get<int>());
        }
        // The totals must equal the sums over the layers: layers of 10 and 20 bubbles need a total
        // of 30.
        EXPECT_EQ(l["totalBubbles"], bubbles);
        EXPECT_EQ(l["totalZones"], zones);
        for (const char* field : {"coreActivateHits", "satelliteShots", "propellerCount", "buildMs"})
            EXPECT_TRUE(l.contains(field)) << field;
        // The shots are a list with one entry per satellite, empty when the level has none.
        EXPECT_EQ(l["satelliteShots"].size(), l["satellitesInLevel"].get<std::size_t>());
        // The build time differs from run to run, so it is removed from both runs before they are
        // compared.
        l.erase("buildMs");
    }
    LevelInfoRun again = LevelInfo({"--world", "1", "--levels", "3-4", "--build"});
    // Checked before the loop, which indexes both runs up to 1.
    ASSERT_EQ(again.lines.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        again.lines[i].erase("buildMs");
        EXPECT_EQ(again.lines[i], first.lines[i]);
    }
}

TEST_F(LevelInfoTest, AnUnknownWorldIsRefused) {
    LevelInfoRun run = LevelInfo({"--world", "99", "--level", "0"});
    // A refused world gives status 2 and a message naming the option, with no JSON line on the
    // output.
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--world"), std::string::npos) << run.err;
    EXPECT_TRUE(run.lines.empty());
}

}  // namespace
}  // namespace app
