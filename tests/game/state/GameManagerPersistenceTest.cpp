// Load, Save and ResetSave against a real save file.
#include <gtest/gtest.h>

#include <ostream>

#include <sqlite3.h>

#include "engine/store/Json.h"
#include "game/state/Serializationen.h"
#include "tests/game/state/StateTestSupport.h"

namespace {

using game::GameManager;
using game::Serializationen;
using game::UnlockedDuck;
using game::UnlockedGem;
using statetest::MakeGem;
using statetest::StateTest;

using GemList = Serializationen<std::vector<UnlockedGem>>;
using DuckList = Serializationen<std::vector<UnlockedDuck>>;

// Returned as a shared pointer so that a test can keep its own handle to the item it gives the
// game state, and see whether loading sets the unlocked flag on it.
std::shared_ptr<game::DuckItem> Duck(std::string id) {
    auto d = std::make_shared<game::DuckItem>();
    d->id = std::move(id);
    return d;
}

class PersistenceTest : public StateTest {};

// Nothing is stored beforehand, so each value checked here is what loading falls back to when its
// key is missing.
TEST_F(PersistenceTest, AFreshInstallLoadsTheDefaultsAndWritesAnEmptyDuckList) {
    auto* gm = Create();
    EXPECT_EQ(gm->LevelIndex, 0);
    EXPECT_EQ(gm->WorldIndex, 0);
    EXPECT_EQ(gm->LevelCount, 0);
    EXPECT_EQ(gm->Coins, 0);
    EXPECT_EQ(gm->containerPearls, 0);
    EXPECT_EQ(gm->containerColor, engine::Color::White());
    EXPECT_TRUE(gm->sound);
    EXPECT_TRUE(gm->music);
    EXPECT_TRUE(gm->haptics);
    // Special balls start at -1, not 0. The two are different states: -1 is a ball that is still
    // locked, 0 is one that has run out.
    EXPECT_EQ(gm->BallCounts, (std::map<std::string, int>{{"Bomb", -1}, {"Propeller", -1}, {"Rainbow", -1}}));
    EXPECT_TRUE(gm->unlockedGems.empty());
    EXPECT_TRUE(gm->unlockedDucks.empty());
    EXPECT_TRUE(haptics.IsEnabled());
    EXPECT_FALSE(log.Contains("Failed to load"));

    ASSERT_TRUE(store->HasKey("UnlockedDucks"));
    const auto ducks = DuckList::Parse(store->GetString("UnlockedDucks"));
    // An empty list alone would not prove much, since unreadable text also yields no ducks. The
    // outcome shows that the stored text was really parsed.
    EXPECT_EQ(ducks.outcome, DuckList::Outcome::Read);
    EXPECT_TRUE(ducks.list.empty());
    // Written, not committed: the file learns of it with the next save.
    EXPECT_FALSE(ReadFile()->HasKey("UnlockedDucks"));
}

// This game state belongs to no world and never loads, so it shows the member's initial colour.
// Loading without a stored colour gives white instead, which keeps the two situations
// distinguishable.
TEST_F(PersistenceTest, TheBeforeLoadingColourIsCyan) {
    GameManager unloaded;
    EXPECT_EQ(unloaded.containerColor, engine::Color(0, 1, 1, 1));
}

// An empty optional means that the key is absent from the store, which is a different case from a
// stored 0.
struct SwitchCase {
    std::optional<int> sound, music, haptics;
    bool expectSound, expectMusic, expectHaptics;
};

std::ostream& operator<<(std::ostream& os, const SwitchCase& c) {
    auto v = [](const std::optional<int>& x) { return x ? std::to_string(*x) : std::string("missing"); };
    return os << "sound " << v(c.sound) << ", music " << v(c.music) << ", haptics " << v(c.haptics);
}

class SwitchLoadTest : public StateTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchLoadTest, SwitchesLoadWithTheOlderSoundOnlyRule) {
    const SwitchCase& c = GetParam();
    if (c.sound) store->SetInt("sound", *c.sound);
    if (c.music) store->SetInt("music", *c.music);
    if (c.haptics) store->SetInt("haptics", *c.haptics);
    auto* gm = Create();
    EXPECT_EQ(gm->sound, c.expectSound);
    EXPECT_EQ(gm->music, c.expectMusic);
    EXPECT_EQ(gm->haptics, c.expectHaptics);
    // The loaded switch must also reach the haptics service, not just the game state's own field.
    EXPECT_EQ(haptics.IsEnabled(), c.expectHaptics);
}

// A missing music key follows sound, so sound 0 alone silences both, while a stored music value
// stands on its own. Missing sound or haptics count as on. Only the value 1 means on: a stored 2
// loads as off for all three switches.
INSTANTIATE_TEST_SUITE_P(Stores, SwitchLoadTest,
                         ::testing::Values(SwitchCase{0, std::nullopt, std::nullopt, false, false, true},
                                           SwitchCase{0, 1, std::nullopt, false, true, true},
                                           SwitchCase{1, std::nullopt, std::nullopt, true, true, true},
                                           SwitchCase{1, 0, 0, true, false, false},
                                           SwitchCase{2, 2, 2, false, false, false},
                                           SwitchCase{std::nullopt, 0, 1, true, false, true}));

// The older form is a plain comma-separated list of ids. The empty entry between the two commas is
// skipped, and duckB is kept although no catalogue item has that id.
TEST_F(PersistenceTest, TheOlderDuckFormLoadsAndIsRewrittenAsJson) {
    store->SetString("UnlockedDucks", "duckA,,duckB");
    auto duckA = Duck("duckA");
    auto duckC = Duck("duckC");
    auto* gm = Create([&](GameManager& g) { g.allDuckItems = {duckA, duckC}; });

    ASSERT_EQ(gm->unlockedDucks.size(), 2u);
    EXPECT_EQ(gm->unlockedDucks[0].id, "duckA");
    EXPECT_EQ(gm->unlockedDucks[1].id, "duckB");
    EXPECT_EQ(gm->unlockedDucks[0].level, 1);
    EXPECT_EQ(gm->unlockedDucks[1].level, 1);
    // The older form holds no times or levels, so both ducks get level 1 and one shared unlock
    // time, which must parse as a UTC time.
    EXPECT_EQ(gm->unlockedDucks[0].unlockTime, gm->unlockedDucks[1].unlockTime);
    EXPECT_TRUE(engine::json::ParseUtcTicks(gm->unlockedDucks[0].unlockTime).has_value());
    EXPECT_TRUE(duckA->unlocked);
    EXPECT_FALSE(duckC->unlocked);
    EXPECT_TRUE(log.Contains("duck unlocked:duckA"));
    EXPECT_FALSE(log.Contains("duck unlocked:duckC"));

    const std::string rewritten = store->GetString("UnlockedDucks");
    ASSERT_FALSE(rewritten.empty());
    // Loading has already replaced the comma list in the store with a JSON object, without any
    // call to Save.
    EXPECT_EQ(rewritten.front(), '{');
    const auto parsed = DuckList::Parse(rewritten);
    ASSERT_EQ(parsed.list.size(), 2u);
    EXPECT_EQ(parsed.list[1].id, "duckB");
}

// Two digits per channel in the order red, green, blue, alpha: 0, 1, 1, 1 becomes 00 FF FF FF.
TEST_F(PersistenceTest, TheContainerColourIsStoredAsEightHexDigits) {
    auto* gm = Create();
    gm->containerColor = engine::Color(0, 1, 1, 1);
    gm->Save();
    EXPECT_EQ(ReadFile()->GetString("containerColor"), "00FFFFFF");
}

struct ColorCase {
    std::optional<std::string> stored;
    engine::Color expected;
};

std::ostream& operator<<(std::ostream& os, const ColorCase& c) {
    return os << (c.stored ? "\"" + *c.stored + "\"" : std::string("missing"));
}

class StoredColorTest : public StateTest, public ::testing::WithParamInterface<ColorCase> {};

// The colour is read through a key of the test's own, so that parsing is checked apart from the
// container colour that creation loads.
TEST_P(StoredColorTest, StoredColoursParseOrFallBackToWhite) {
    if (GetParam().stored) store->SetString("tint", *GetParam().stored);
    auto* gm = Create();
    EXPECT_EQ(gm->LoadStoredColor("tint"), GetParam().expected);
}

// In "FF000080" the last pair is alpha: hex 80 is 128, so 128/255, about 0.5. The short "F00"
// doubles each digit and gets full alpha. Empty text, unparsable text and a missing key all end as
// white.
INSTANTIATE_TEST_SUITE_P(Texts, StoredColorTest,
                         ::testing::Values(ColorCase{"00FFFFFF", engine::Color(0, 1, 1, 1)},
                                           ColorCase{"FF000080", engine::Color(1, 0, 0, 128.0f / 255.0f)},
                                           ColorCase{"F00", engine::Color(1, 0, 0, 1)},
                                           ColorCase{"", engine::Color::White()},
                                           ColorCase{"not a colour", engine::Color::White()},
                                           ColorCase{std::nullopt, engine::Color::White()}));

// A full state: progress, currencies, colour, switches, stock, gems with fractional positions and ducks.
void FillFullState(GameManager& gm) {
    // The progress numbers and currencies differ from the fresh-start zeros, so a field that is
    // not saved or not loaded comes back as 0 and fails the comparison.
    gm.LevelIndex = 12;
    gm.WorldIndex = 1;
    gm.LevelCount = 40;
    gm.Coins = 1234;
    gm.containerPearls = 567;
    gm.containerColor = engine::Color(1, 0, 0, 1);
    // Sound off with music on also checks that a stored music switch is not overruled by the rule
    // that lets missing music follow sound.
    gm.sound = false;
    gm.music = true;
    gm.haptics = false;
    // One ball in stock, one run out and one locked: 0 and -1 must come back as different values.
    gm.BallCounts = {{"Rainbow", 3}, {"Bomb", 0}, {"Propeller", -1}};
    UnlockedGem a = MakeGem("ruby", "w0", 4);
    a.rarity = 0;
    a.uvX = 0.125f;
    // Neither 0.8 nor 0.3333 has an exact binary form, so these positions show whether the number
    // text in the save keeps enough digits to restore the same float.
    a.uvY = 0.8f;
    UnlockedGem b = MakeGem("opal", "w1", 9, 1);
    b.rarity = 2;
    b.uvX = 0.3333f;
    gm.unlockedGems = {a, b};
    gm.unlockedDucks = {UnlockedDuck("duckA", "2026-01-02T03:04:05.6000000Z", 1)};
}

TEST_F(PersistenceTest, AFullStateSurvivesASaveAndAFreshStart) {
    auto* gm = Create();
    FillFullState(*gm);
    gm->Save();
    // Copied now because the game state goes away with its world below, and the gems are still
    // needed for the comparison.
    const std::vector<UnlockedGem> gems = gm->unlockedGems;

    // A new run: the old world ends, the file is opened again, a new game state loads it.
    world.reset();
    // The instance is cleared after the old world has ended and before the new game state is
    // created. Otherwise the new one could be taken for a second copy, which destroys itself
    // without loading.
    GameManager::ClearInstance();
    OpenStore();
    world = std::make_unique<engine::World>();
    // A new item with its flag still unset, so that only loading the saved duck can mark it
    // unlocked.
    auto duckA = Duck("duckA");
    auto* loaded = Create([&](GameManager& g) { g.allDuckItems = {duckA}; });

    EXPECT_EQ(loaded->LevelIndex, 12);
    EXPECT_EQ(loaded->WorldIndex, 1);
    EXPECT_EQ(loaded->LevelCount, 40);
    EXPECT_EQ(loaded->Coins, 1234);
    EXPECT_EQ(loaded->containerPearls, 567);
    EXPECT_EQ(loaded->containerColor, engine::Color(1, 0, 0, 1));
    EXPECT_FALSE(loaded->sound);
    EXPECT_TRUE(loaded->music);
    EXPECT_FALSE(loaded->haptics);
    EXPECT_EQ(loaded->BallCounts,
              (std::map<std::string, int>{{"Bomb", 0}, {"Propeller", -1}, {"Rainbow", 3}}));
    ASSERT_EQ(loaded->unlockedGems.size(), 2u);
    for (std::size_t i = 0; i < gems.size(); ++i) {
        const UnlockedGem& want = gems[i];
        const UnlockedGem& got = loaded->unlockedGems[i];
        EXPECT_EQ(got.unlockTime, want.unlockTime);
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(got.worldId, want.worldId);
        EXPECT_EQ(got.name, want.name);
        EXPECT_EQ(got.rarity, want.rarity);
        // The positions are compared exactly, without a tolerance, so any rounding on the way
        // through the file fails here.
        EXPECT_EQ(got.uvX, want.uvX);
        EXPECT_EQ(got.uvY, want.uvY);
        EXPECT_EQ(got.levelIndex, want.levelIndex);
        EXPECT_EQ(got.stolen, want.stolen);
    }
    ASSERT_EQ(loaded->unlockedDucks.size(), 1u);
    EXPECT_EQ(loaded->unlockedDucks[0].id, "duckA");
    EXPECT_EQ(loaded->unlockedDucks[0].unlockTime, "2026-01-02T03:04:05.6000000Z");
    EXPECT_TRUE(duckA->unlocked);
    EXPECT_TRUE(log.Contains("Loaded LevelIndex: 12"));
    EXPECT_TRUE(log.Contains("Loaded WorldIndex: 1"));
    EXPECT_TRUE(log.Contains("Loaded Coins: 1234"));
    EXPECT_TRUE(log.Contains("Unlocked Gems: 2"));
    EXPECT_TRUE(log.Contains("Unlocked Ducks: 1"));
}

TEST_F(PersistenceTest, SaveWritesItsLogLines) {
    auto* gm = Create();
    FillFullState(*gm);
    // Cleared so that the lines found below come from this Save and not from creation.
    log.Clear();
    gm->Save();
    EXPECT_TRUE(log.Contains("Saved Unlocked Ducks: 1"));
    EXPECT_TRUE(log.Contains("SAVED CONTAINER PEARLS: 567"));
    EXPECT_TRUE(log.Contains("SAVED UNLOCKED GEMS: 2"));
}

TEST_F(PersistenceTest, SaveCommitsEverythingAtTheEndOnly) {
    auto* gm = Create();
    // This first save commits the default state. The file then holds 0 coins and an empty gem
    // list, known old values to find when it is read in the middle of the second save.
    gm->Save();
    FillFullState(*gm);

    // Look at the file from the middle of the save, after the gems and stock are written and the
    // ducks are being saved: nothing of this save may be in the file yet.
    std::optional<int> coinsMidSave;
    std::optional<std::string> gemsMidSave;
    // The sink runs inside Save, at the moment the duck line is logged, and the rfind test at
    // position 0 lets only lines with that beginning through. The separate reader sees committed
    // data only.
    const int sink = engine::Log::AddSink([&](const engine::LogLine& line) {
        if (line.text.rfind("Saved Unlocked Ducks: ", 0) != 0) return;
        auto reader = ReadFile();
        coinsMidSave = reader->GetInt("coins", -1);
        gemsMidSave = reader->GetString("UnlockedGems");
    });
    gm->Save();
    // The sink captures local variables by reference, so it must be removed before they go out of
    // scope.
    engine::Log::RemoveSink(sink);

    // Stops the test if the log line never came, since the two optionals read below would then be
    // empty.
    ASSERT_TRUE(coinsMidSave.has_value());
    EXPECT_EQ(*coinsMidSave, 0);
    EXPECT_EQ(GemList::Parse(*gemsMidSave).list.size(), 0u);
    auto after = ReadFile();
    EXPECT_EQ(after->GetInt("coins", -1), 1234);
    // The fallback of -9 is neither a stock nor the locked value -1, so a missing key cannot pass
    // for a stored one.
    EXPECT_EQ(after->GetInt("Rainbow", -9), 3);
    EXPECT_EQ(GemList::Parse(after->GetString("UnlockedGems")).list.size(), 2u);
}

TEST_F(PersistenceTest, AFailedCommitLosesNothingAndTheNextSaveStoresIt) {
    auto* gm = Create();
    gm->Save();
    FillFullState(*gm);

    // Another connection holds the write lock, so this save's commit fails.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(SavePath().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once instead of waiting for a first write. Reading
    // stays possible, but the commit in the next Save cannot go through.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    gm->Save();
    EXPECT_TRUE(log.Contains("failed"));
    EXPECT_EQ(gm->Coins, 1234);
    EXPECT_EQ(gm->unlockedGems.size(), 2u);
    EXPECT_EQ(gm->unlockedDucks.size(), 1u);
    // After the failed commit the new values stay pending in the store and can still be read from
    // it, which is what lets a later Save write them.
    EXPECT_TRUE(store->HasUnsavedChanges());
    EXPECT_EQ(store->GetInt("coins"), 1234);
    // Ending the transaction releases the write lock, which the second Save needs.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    {
        // The block closes this reader before the next save writes to the file.
        auto before = ReadFile();
        EXPECT_EQ(before->GetInt("coins", -1), 0);
        EXPECT_EQ(before->GetInt("Rainbow", -9), -1);
    }
    gm->Save();
    auto after = ReadFile();
    EXPECT_EQ(after->GetInt("coins", -1), 1234);
    EXPECT_EQ(after->GetInt("LevelIndex", -1), 12);
    EXPECT_EQ(GemList::Parse(after->GetString("UnlockedGems")).list.size(), 2u);
    EXPECT_EQ(DuckList::Parse(after->GetString("UnlockedDucks")).list.size(), 1u);
}

// One duck without an id makes Save refuse the whole duck list, not just that entry. The ducks
// stored earlier stay as they were, while coins and the other values are still written.
TEST_F(PersistenceTest, ADuckWithoutIdKeepsTheStoredDucksButTheRestIsSaved) {
    store->SetString("UnlockedDucks",
                     DuckList({UnlockedDuck("duckA", "2026-01-02T03:04:05.0000000Z", 1)}).ToJson());
    store->Save();
    const std::string storedDucks = store->GetString("UnlockedDucks");
    auto* gm = Create();
    gm->unlockedDucks.push_back(UnlockedDuck("", "2026-05-05T00:00:00.0000000Z", 1));
    gm->Coins = 42;
    gm->Save();

    EXPECT_TRUE(log.Contains("UnlockedDucks list is null or contains invalid entries."));
    // The success line must be absent as well, because the duck list was rejected before it was
    // written.
    EXPECT_FALSE(log.Contains("Saved Unlocked Ducks: "));
    auto file = ReadFile();
    EXPECT_EQ(file->GetString("UnlockedDucks"), storedDucks);
    EXPECT_EQ(file->GetInt("coins", -1), 42);
}

struct UnreadableCase {
    const char* key;
    const char* text;
    const char* errorPrefix;
};

std::ostream& operator<<(std::ostream& os, const UnreadableCase& c) {
    return os << c.key << " = " << c.text;
}

class UnreadableListTest : public StateTest, public ::testing::WithParamInterface<UnreadableCase> {};

// Loading copies the unreadable text to a key ending in ".corrupt", since the next Save overwrites
// the original key with the now empty list.
TEST_P(UnreadableListTest, AnUnreadableListIsKeptAsideBeforeASaveReplacesIt) {
    const UnreadableCase& c = GetParam();
    store->SetString(c.key, c.text);
    store->Save();
    auto* gm = Create();

    EXPECT_TRUE(gm->unlockedGems.empty());
    EXPECT_TRUE(gm->unlockedDucks.empty());
    // The failure is reported exactly once, even though loading also makes the backup.
    EXPECT_EQ(log.Count(c.errorPrefix), 1);
    const std::string backupKey = std::string(c.key) + ".corrupt";
    EXPECT_EQ(store->GetString(backupKey), c.text);

    gm->Save();
    auto file = ReadFile();
    EXPECT_EQ(file->GetString(backupKey), c.text);
    EXPECT_NE(file->GetString(c.key), c.text);

    // A later, different unreadable text never replaces the first backup.
    world.reset();
    GameManager::ClearInstance();
    // The extra brace makes a text that is still unreadable but differs from the first. As the
    // ".corrupt" key is already taken, this one goes to ".corrupt.2".
    store->SetString(c.key, std::string("{") + c.text);
    world = std::make_unique<engine::World>();
    Create();
    EXPECT_EQ(store->GetString(backupKey), c.text);
    EXPECT_EQ(store->GetString(backupKey + ".2"), std::string("{") + c.text);
}

// The three texts are cut off in the middle, hold a number where a gem belongs, and lack a comma
// between two fields. In the second, the single bad entry makes the whole list unreadable, so the
// good ruby entry is not loaded either.
INSTANTIATE_TEST_SUITE_P(Lists, UnreadableListTest,
                         ::testing::Values(UnreadableCase{"UnlockedGems", R"({"data": [{"id": "ruby", )",
                                                          "Failed to load UnlockedGems: "},
                                           UnreadableCase{"UnlockedGems", R"({"data": [{"id": "ruby"}, 7]})",
                                                          "Failed to load UnlockedGems: "},
                                           UnreadableCase{"UnlockedDucks",
                                                          R"({"data": [{"id": "duckA" "unlockTime": ""}]})",
                                                          "Failed to load UnlockedDucks (new format): "}));

class NoListTest : public StateTest, public ::testing::WithParamInterface<const char*> {};

// Blank text, or valid JSON with no array under "data", counts as having no list. It is not
// damage, so no error is logged and no backup is made.
TEST_P(NoListTest, TextWithoutAListLoadsNoGemsQuietly) {
    store->SetString("UnlockedGems", GetParam());
    auto* gm = Create();
    EXPECT_TRUE(gm->unlockedGems.empty());
    EXPECT_FALSE(log.Contains("Failed to load"));
    EXPECT_FALSE(store->HasKey("UnlockedGems.corrupt"));
}

INSTANTIATE_TEST_SUITE_P(Texts, NoListTest,
                         ::testing::Values("[]", "", "   ", "{}", "null", R"({"data": null})",
                                           R"({"data": 5})", "17"));

TEST_F(PersistenceTest, ResetSaveErasesTheWholeStoreAndLoadsDefaults) {
    // These three keys are not among the values that FillFullState sets, so their absence later
    // shows that the reset empties the whole store, not just the progress.
    store->SetInt("FirstGameStart", 1);
    store->SetString("ClaimedGiftLines", "2_3");
    store->SetString("dailyRewardTS", "2026-01-01");
    auto* gm = Create();
    FillFullState(*gm);
    gm->Save();

    gm->ResetSave();
    EXPECT_TRUE(log.Contains("Save Reset!"));
    EXPECT_EQ(gm->LevelIndex, 0);
    EXPECT_EQ(gm->WorldIndex, 0);
    EXPECT_EQ(gm->Coins, 0);
    EXPECT_TRUE(gm->unlockedGems.empty());
    EXPECT_EQ(gm->GetSpecialBallCount(game::BallType::Rainbow), -1);
    EXPECT_FALSE(store->HasKey("FirstGameStart"));
    EXPECT_FALSE(store->HasKey("ClaimedGiftLines"));
    EXPECT_FALSE(store->HasKey("dailyRewardTS"));
    // Nothing is written back until the next save.
    EXPECT_EQ(ReadFile()->GetInt("coins", -1), 1234);
    gm->Save();
    auto file = ReadFile();
    EXPECT_EQ(file->GetInt("coins", -1), 0);
    // The erasure is pending like any other change, and reaches the file with this save.
    EXPECT_FALSE(file->HasKey("FirstGameStart"));
}

struct OverrideCase {
    bool dev;
    int overrideLevel, overrideWorld;
    int expectLevel, expectCount, expectWorld;
};

std::ostream& operator<<(std::ostream& os, const OverrideCase& c) {
    return os << (c.dev ? "dev" : "device") << ", override level " << c.overrideLevel << ", world "
              << c.overrideWorld;
}

class OverrideLoadTest : public StateTest, public ::testing::WithParamInterface<OverrideCase> {};

TEST_P(OverrideLoadTest, OverridesReplaceTheStoredProgressOnlyInDevMode) {
    const OverrideCase& c = GetParam();
    engine::Dev::SetAuthoringEnvironment(c.dev);
    store->SetInt("LevelIndex", 3);
    store->SetInt("LevelCount", 30);
    store->SetInt("WorldIndex", 1);
    // The overrides are set in the callback because they are applied while the stored progress is
    // loaded, during creation.
    auto* gm = Create([&](GameManager& g) {
        g.overrideLevelIndex = c.overrideLevel;
        g.overrideWorldIndex = c.overrideWorld;
    });
    EXPECT_EQ(gm->LevelIndex, c.expectLevel);
    EXPECT_EQ(gm->LevelCount, c.expectCount);
    EXPECT_EQ(gm->WorldIndex, c.expectWorld);
}

// A level override also sets the level count, so 5 replaces both 3 and 30. Only values above zero
// take effect: level 0 or -1 keeps 3 and 30, and world 0 or -1 keeps world 1. The last row repeats
// the first outside dev mode, where the stored values stand.
INSTANTIATE_TEST_SUITE_P(Cases, OverrideLoadTest,
                         ::testing::Values(OverrideCase{true, 5, 2, 5, 5, 2},
                                           OverrideCase{true, 5, -1, 5, 5, 1},
                                           OverrideCase{true, 0, 2, 3, 30, 2},
                                           OverrideCase{true, -1, 0, 3, 30, 1},
                                           OverrideCase{false, 5, 2, 3, 30, 1}));

}  // namespace
