// Text resources from the data folder and data assets from registered factories.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace {

using engine::Resources;

// Resources keeps its state in static functions, so it is reset both before and after each test.
// The random folder name keeps parallel runs apart, and the log is captured from construction on.
class ResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Resources::Reset();
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("pearlfall-res-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        Resources::SetDataDirectory(dir);
    }
    void TearDown() override {
        Resources::Reset();
        // The overload with an error code does not throw, so a failed cleanup cannot fail the
        // test.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Makes missing parent folders first. The stream is a temporary that closes at the end of the
    // statement, so the file is complete when the next load reads it.
    void Write(const std::string& file, const std::string& text) {
        std::filesystem::create_directories((dir / file).parent_path());
        std::ofstream(dir / file, std::ios::binary) << text;
    }

    std::filesystem::path dir;
    engine::LogCapture log;
};

// The files are added from lowest to highest priority, so each new one must win over those already
// there. It also shows that an earlier answer is not cached.
TEST_F(ResourcesTest, ATextIsFoundByNameAsJsonThenTxtThenCsv) {
    Write("locale.csv", "csv");
    EXPECT_EQ(Resources::LoadText("locale"), "csv");
    Write("locale.txt", "txt");
    EXPECT_EQ(Resources::LoadText("locale"), "txt");
    Write("locale.json", "json");
    EXPECT_EQ(Resources::LoadText("locale"), "json");
    Write("levels/tutorial.json", "{}");
    EXPECT_EQ(Resources::LoadText("levels/tutorial"), "{}");
}

// Registering hides the file without touching it, and unregistering brings it back.
TEST_F(ResourcesTest, ARegisteredTextComesBeforeAFile) {
    Write("gems.json", "from file");
    Resources::RegisterText("gems", "embedded");
    EXPECT_EQ(Resources::LoadText("gems"), "embedded");
    Resources::UnregisterText("gems");
    EXPECT_EQ(Resources::LoadText("gems"), "from file");
}

TEST_F(ResourcesTest, AMissingTextGivesNothingAndSaysWhatWasTried) {
    EXPECT_FALSE(Resources::LoadText("gems").has_value());
    EXPECT_TRUE(log.Contains("Text resource \"gems\" not found: no gems.json, gems.txt or gems.csv in"));
}

// The file inside.txt exists, so "./inside" or "a/../inside" would find it if the path were simply
// followed. The refusal must come from the form of the name. Empty names and doubled slashes are
// refused as well.
TEST_F(ResourcesTest, NamesThatCouldLeaveTheDataFolderAreRefused) {
    Write("inside.txt", "x");
    for (const char* name : {"", "../inside", "/etc/passwd", "a/../inside", "./inside", "a//b", "c:inside"}) {
        // Otherwise the message for an earlier name would satisfy the check for this one.
        log.Clear();
        EXPECT_FALSE(Resources::LoadText(name).has_value()) << name;
        EXPECT_TRUE(log.Contains("was refused")) << name;
    }
}

// A folder does not end the search: the next extension is still tried.
TEST_F(ResourcesTest, AFolderNamedLikeATextIsNotRead) {
    std::filesystem::create_directories(dir / "gems.json");
    Write("gems.txt", "txt");
    EXPECT_EQ(Resources::LoadText("gems"), "txt");
}

// Holds the number of the factory call that made it, which tells a rebuilt asset from a cached
// one.
struct Settings {
    int built = 0;
};
struct Other {};

// The factory runs on the first load only. Unloading drops the cached object but keeps the
// registration, so the next load runs the factory a second time and built is 2. Unregistering
// removes the name itself.
TEST_F(ResourcesTest, AnAssetIsBuiltOnceAndSharedUntilUnloaded) {
    int factoryCalls = 0;
    Resources::RegisterAsset<Settings>("settings", [&] {
        ++factoryCalls;
        auto s = std::make_shared<Settings>();
        s->built = factoryCalls;
        return s;
    });
    auto a = Resources::LoadAsset<Settings>("settings");
    auto b = Resources::LoadAsset<Settings>("settings");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(factoryCalls, 1);
    Resources::UnloadAssets();
    auto c = Resources::LoadAsset<Settings>("settings");
    EXPECT_EQ(c->built, 2);
    EXPECT_TRUE(Resources::HasAsset("settings"));
    Resources::UnregisterAsset("settings");
    EXPECT_FALSE(Resources::HasAsset("settings"));
}

// Three causes, each with its own message: the wrong type, a factory that returns null and an
// unknown name.
TEST_F(ResourcesTest, AssetsThatCannotBeGivenAreNullWithADiagnostic) {
    Resources::RegisterAsset<Settings>("settings", [] { return std::make_shared<Settings>(); });
    Resources::RegisterAsset<Settings>("broken", [] { return std::shared_ptr<Settings>(); });

    EXPECT_EQ(Resources::LoadAsset<Other>("settings"), nullptr);
    EXPECT_TRUE(log.Contains("Asset \"settings\" was asked for as another type"));
    EXPECT_EQ(Resources::LoadAsset<Settings>("broken"), nullptr);
    EXPECT_TRUE(log.Contains("Asset \"broken\" could not be built."));
    EXPECT_EQ(Resources::LoadAsset<Settings>("missing"), nullptr);
    EXPECT_TRUE(log.Contains("Asset \"missing\" is not registered."));

    // An empty log is needed to show that TryLoadAsset gives null for an unknown name without
    // reporting it.
    log.Clear();
    EXPECT_EQ(Resources::TryLoadAsset<Settings>("missing"), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
