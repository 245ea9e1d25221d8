/*
 * Checks the key-value store against real SQLite files by comparing what the store answers from
 * memory, what a second SQLite connection reads, and the raw bytes on disk. The fixture gives a
 * test its own temporary folder, so files set aside next to the save can be counted exactly.
 * Several tests save, end the store's scope and open a second store, because values that survive
 * this must have come from the file. Two parameterized suites reuse the fixture: one kills a child
 * process around its save, the other puts unreadable files at the path before opening.
 */
#include "engine/store/KeyValueStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace fs = std::filesystem;
using engine::KeyValueStore;

namespace {

// A second, independent look at the file through the SQLite C API, as the command-line tool would see it.
class RawDb {
  public:
    // Without the create flag a missing file is not made by looking at it, so an inspection cannot
    // itself produce the save a test expects. A failed open is not reported here; it surfaces in
    // the queries as nullopt, -1 or false.
    explicit RawDb(const std::string& path, bool create = false) {
        sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0),
                        nullptr);
    }
    // sqlite3_close refuses to close while statements are open, so Rows and Column finalize theirs
    // before returning.
    ~RawDb() { sqlite3_close(_db); }
    // A copy would close the same handle twice.
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    std::optional<std::string> TypeOf(const std::string& key) {
        return Column("SELECT type FROM kv WHERE key=?", key);
    }
    // The cast makes a number comparable as text: coins stored as 10 comes back as "10".
    std::optional<std::string> ValueText(const std::string& key) {
        return Column("SELECT CAST(value AS TEXT) FROM kv WHERE key=?", key);
    }
    // Gives -1 when the count cannot be read, for example without a kv table, so 0 means a table
    // that exists and is empty. A failed prepare leaves s null, which sqlite3_step answers with an
    // error and sqlite3_finalize ignores.
    int Rows() {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(_db, "SELECT count(*) FROM kv", -1, &s, nullptr);
        const int n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
        sqlite3_finalize(s);
        return n;
    }
    // sqlite3_exec runs several statements separated by semicolons, so the schema makers below can
    // create and fill a table in one call.
    bool Exec(const std::string& sql) {
        return sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

  private:
    // The query needs one placeholder for the key and its result in the first column. A failed
    // prepare, no matching row and a NULL value all give nullopt.
    std::optional<std::string> Column(const char* sql, const std::string& key) {
        sqlite3_stmt* s = nullptr;
        std::optional<std::string> out;
        if (sqlite3_prepare_v2(_db, sql, -1, &s, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(s, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            // The text belongs to the statement and dies with sqlite3_finalize, so it is copied
            // into out first. The copy is made as from a C string and ends at the first zero byte.
            if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_type(s, 0) != SQLITE_NULL)
                out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
        sqlite3_finalize(s);
        return out;
    }
    sqlite3* _db = nullptr;
};

// A missing file reads as an empty string, not as an error, so a test that depends on the file
// existing has to check for that itself.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file, so no tail of a longer earlier save is left behind the new bytes.
void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class KeyValueStoreTest : public ::testing::Test {
  protected:
    // Log output to stderr is switched off because many tests provoke errors on purpose. A fatal
    // failure here keeps the test body from running without a folder.
    void SetUp() override {
        engine::Log::SetStderr(false);
        std::string templ = (fs::temp_directory_path() / "kvstore-XXXXXX").string();
        // mkdtemp replaces the X's in place, which needs a writable buffer; templ holds the real
        // folder name only after this call.
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir = templ;
        path = (dir / "save.db").string();
    }
    void TearDown() override {
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
        engine::Log::SetStderr(true);
    }
    // Save files set aside next to the save (without their journal files).
    std::vector<fs::path> Aside() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            // A journal set aside with its save starts with the same prefix, so without this
            // filter one kept save could count as two.
            const bool journal =
                name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
            if (name.starts_with("save.db.unreadable-") && !journal) found.push_back(e.path());
        }
        // directory_iterator promises no order; sorting makes the result repeatable.
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path dir;
    std::string path;
};

// ---- values ----

TEST_F(KeyValueStoreTest, EveryTypeRoundTripsThroughAReopenWithItsTypeInTheFile) {
    // The extremes of int show that nothing is narrowed on the way. The default of 12345 used
    // below is not among the values, so a lost key cannot pass as a stored one.
    const std::vector<std::pair<std::string, int>> ints = {
        {"zero", 0}, {"negative", -1}, {"max", INT_MAX}, {"min", INT_MIN}};
    // The comparison below is exact, so 0.1f must come back as the very same float. Infinity is a
    // legal value, unlike NaN, which a later test shows to be refused.
    const std::vector<std::pair<std::string, float>> floats = {
        {"tenth", 0.1f}, {"tiny", -3.5e-20f}, {"infinite", std::numeric_limits<float>::infinity()}};
    // Quotes and the injection text would break SQL glued together from strings. The nul entry
    // needs the length constructor, since a plain literal would stop at "a". The long one is
    // larger than the biggest SQLite page, 65536 bytes, so it cannot fit in one page.
    const std::vector<std::pair<std::string, std::string>> strings = {{"empty", ""},
                                                                      {"quotes", "it's \"quoted\""},
                                                                      {"injection", "x'); DROP TABLE kv; --"},
                                                                      {"nul", std::string("a\0b", 3)},
                                                                      {"utf8", "pérle \xF0\x9F\xAB\xA7"},
                                                                      {"long", std::string(100000, 'q')},
                                                                      {"json", "{\n    \"data\": []\n}"}};
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(path));
        for (const auto& [k, v] : ints) store.SetInt(k, v);
        for (const auto& [k, v] : floats) store.SetFloat(k, v);
        for (const auto& [k, v] : strings) store.SetString(k, v);
        ASSERT_TRUE(store.Save());
    }
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    RawDb raw(path);
    for (const auto& [k, v] : ints) {
        EXPECT_EQ(store.GetInt(k, 12345), v) << k;
        EXPECT_EQ(raw.TypeOf(k), "int") << k;
    }
    for (const auto& [k, v] : floats) {
        EXPECT_EQ(store.GetFloat(k, 12345.0f), v) << k;
        EXPECT_EQ(raw.TypeOf(k), "float") << k;
    }
    for (const auto& [k, v] : strings) {
        EXPECT_EQ(store.GetString(k, "default"), v) << k;
        EXPECT_EQ(raw.TypeOf(k), "string") << k;
    }
    // 4 + 3 + 7 = 14 rows. Had the injection text run as SQL, the table would be gone and Rows
    // would give -1.
    EXPECT_EQ(raw.Rows(), static_cast<int>(ints.size() + floats.size() + strings.size()));
    EXPECT_EQ(store.Keys().size(), ints.size() + floats.size() + strings.size());
}

TEST_F(KeyValueStoreTest, AGetterOfAnotherTypeOrAMissingKeyGivesTheDefault) {
    KeyValueStore store;
    // SQLite's name for a private database without a file, enough here because nothing is
    // reopened.
    ASSERT_TRUE(store.Open(":memory:"));
    store.SetInt("i", 7);
    store.SetFloat("f", 2.5f);
    store.SetString("s", "12");

    EXPECT_EQ(store.GetInt("i", -1), 7);
    EXPECT_EQ(store.GetInt("f", -1), -1);
    // The string "12" is not parsed into the number 12: a type mismatch counts as a missing value,
    // with no conversion.
    EXPECT_EQ(store.GetInt("s", -1), -1);
    EXPECT_EQ(store.GetInt("missing", -1), -1);
    EXPECT_EQ(store.GetFloat("f", -1.0f), 2.5f);
    EXPECT_EQ(store.GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(store.GetFloat("s", -1.0f), -1.0f);
    EXPECT_EQ(store.GetString("s", "d"), "12");
    EXPECT_EQ(store.GetString("i", "d"), "d");
    EXPECT_EQ(store.GetString("f", "d"), "d");
    EXPECT_TRUE(store.HasKey("f"));
    EXPECT_FALSE(store.HasKey("missing"));

    // A setter of another type replaces the key's type.
    store.SetString("i", "now text");
    EXPECT_EQ(store.GetInt("i", -1), -1);
    EXPECT_EQ(store.GetString("i", ""), "now text");
}

TEST_F(KeyValueStoreTest, NotANumberIsRefusedAndTheOldValueStays) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    store.SetFloat("speed", 1.5f);
    // Saving first makes the unsaved flag false, so the check below proves that the refused write
    // did not set it again.
    ASSERT_TRUE(store.Save());
    engine::LogCapture log;
    store.SetFloat("speed", std::nanf(""));
    EXPECT_EQ(store.GetFloat("speed", 0.0f), 1.5f);
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_TRUE(log.Contains("speed"));
}

// ---- buffering and commits ----

TEST_F(KeyValueStoreTest, WritesReachTheFileOnlyOnSave) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    store.SetInt("coins", 10);
    store.SetString("name", "a");
    EXPECT_EQ(store.GetInt("coins", 0), 10);  // reads see the write at once
    RawDb raw(path);
    // 0 and not -1: Open has already created the empty table, and just the rows wait for Save.
    EXPECT_EQ(raw.Rows(), 0);
    EXPECT_TRUE(store.HasUnsavedChanges());
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_EQ(raw.ValueText("coins"), "10");
    EXPECT_EQ(raw.ValueText("name"), "a");

    store.DeleteKey("coins");
    EXPECT_FALSE(store.HasKey("coins"));
    // Both rows are still in the file, because a delete is buffered in the same way as a write.
    EXPECT_EQ(raw.Rows(), 2);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(raw.TypeOf("coins"), std::nullopt);
    EXPECT_EQ(raw.Rows(), 1);
}

TEST_F(KeyValueStoreTest, DeleteAllThenSaveEmptiesTheFileAndLaterWritesSurvive) {
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(path));
        for (int i = 0; i < 20; ++i) store.SetInt("k" + std::to_string(i), i);
        ASSERT_TRUE(store.Save());
        store.DeleteAll();
        EXPECT_TRUE(store.Keys().empty());
        EXPECT_FALSE(store.HasKey("k3"));
        // The temporary RawDb closes at the end of the statement, so no second connection stays
        // open across the next Save.
        EXPECT_EQ(RawDb(path).Rows(), 20);  // not yet in the file
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(RawDb(path).Rows(), 0);

        // The wipe and the write go into one Save and must keep their order: clearing the table
        // after writing the row would lose FirstGameStart.
        store.DeleteAll();
        store.SetString("FirstGameStart", "1");
        ASSERT_TRUE(store.Save());
    }
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.Keys(), std::vector<std::string>{"FirstGameStart"});
    EXPECT_EQ(RawDb(path).Rows(), 1);
}

// Only Save writes: a store opened just to read it (and changed in memory) leaves the file as it was.
TEST_F(KeyValueStoreTest, CloseWithoutSaveLeavesTheFileAsItWas) {
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(path));
        store.SetInt("LevelIndex", 2);
        ASSERT_TRUE(store.Save());
        // 2 is saved and 4 is not, so the reopened store below must answer 2.
        store.SetInt("LevelIndex", 4);
        store.SetString("UnlockedDucks", "{}");
        store.Close();
        EXPECT_FALSE(store.IsOpen());
        // Close drops the values in memory too; a closed store does not go on answering from its
        // old contents.
        EXPECT_FALSE(store.HasKey("LevelIndex"));
    }
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetInt("LevelIndex", 0), 2);
    EXPECT_FALSE(store.HasKey("UnlockedDucks"));
}

// A save that fails half-way leaves the file as it was and keeps the changes for the next try.
TEST_F(KeyValueStoreTest, AFailedSaveChangesNothingInTheFileAndCanBeRetried) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    store.SetInt("coins", 1);
    ASSERT_TRUE(store.Save());

    RawDb raw(path);
    // RAISE(ABORT) undoes just the failing statement and leaves earlier changes of the same
    // transaction in place. For coins to read "1" again below, the store itself has to roll back
    // the whole save.
    ASSERT_TRUE(raw.Exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON kv WHEN NEW.key = 'pearls' BEGIN SELECT RAISE(ABORT, 'disk "
        "trouble'); END"));
    store.SetInt("coins", 2);  // written before the failing row ("coins" < "pearls")
    store.SetInt("pearls", 300);
    engine::LogCapture log;
    EXPECT_FALSE(store.Save());
    // The trigger's message is the error text SQLite reports, so finding it shows that the real
    // cause reaches the log.
    EXPECT_TRUE(log.Contains("disk trouble"));
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_EQ(raw.ValueText("coins"), "1");
    EXPECT_EQ(raw.TypeOf("pearls"), std::nullopt);
    EXPECT_EQ(store.GetInt("pearls", 0), 300);

    // This write from the other connection also needs the failed Save to have ended its
    // transaction; a write lock still held would make it fail.
    ASSERT_TRUE(raw.Exec("DROP TRIGGER refuse"));
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(raw.ValueText("coins"), "2");
    EXPECT_EQ(raw.ValueText("pearls"), "300");
}

// ---- a process killed mid-way ----

enum class Crash { BeforeSave, AfterSave };

struct CrashCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and use letters,
    // digits or underscores.
    const char* name;
    Crash when;
    // Makes the child wipe the store before writing, so the save under test carries a wipe as well
    // as new rows.
    bool deleteAllFirst;
};

class KeyValueStoreCrashTest : public KeyValueStoreTest, public ::testing::WithParamInterface<CrashCase> {};

// The parent saves a state; a child process opens the store, changes everything and is killed with
// SIGKILL either before or right after its Save. The parent then finds one whole state: the old one or
// the new one.
TEST_P(KeyValueStoreCrashTest, AKilledProcessLeavesOneWholeState) {
    const CrashCase c = GetParam();
    {
        // The inner scope ends the parent's store before fork, because an SQLite connection must
        // not be carried into a child process.
        KeyValueStore store;
        ASSERT_TRUE(store.Open(path));
        store.SetInt("coins", 100);
        store.SetString("UnlockedGems", "{\"data\": [\"old\"]}");
        store.SetFloat("volume", 0.25f);
        store.SetInt("Bomb", 3);
        ASSERT_TRUE(store.Save());
    }

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        KeyValueStore store;
        // The child reports through exit codes, 3 for a failed open, 4 for a failed save and 5 for
        // surviving the signal. A gtest assertion would return into a second copy of the test
        // runner, and _exit also skips the exit handlers inherited from the parent.
        if (!store.Open(path)) _exit(3);
        if (c.deleteAllFirst) store.DeleteAll();
        store.SetInt("coins", 250);
        store.SetString("UnlockedGems", "{\"data\": [\"old\", \"new\"]}");
        store.SetFloat("volume", 0.75f);
        // Removing Bomb and adding pearls gives each state a key that the other lacks, so a
        // mixture can be told apart.
        store.DeleteKey("Bomb");
        store.SetInt("pearls", 42);
        if (c.when == Crash::AfterSave && !store.Save()) _exit(4);
        // SIGKILL cannot be caught, so no destructor or exit handler runs and nothing is tidied up
        // after the store.
        raise(SIGKILL);
        _exit(5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Death by SIGKILL is the one accepted end; any normal exit means the child never reached the
    // situation under test.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child exit " << WEXITSTATUS(status);

    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    // Whatever the killed process left behind must be recovered in place, not taken for an
    // unreadable save.
    EXPECT_TRUE(Aside().empty());
    if (c.when == Crash::BeforeSave) {
        EXPECT_EQ(store.GetInt("coins", -1), 100);
        EXPECT_EQ(store.GetString("UnlockedGems", ""), "{\"data\": [\"old\"]}");
        EXPECT_EQ(store.GetFloat("volume", -1.0f), 0.25f);
        EXPECT_EQ(store.GetInt("Bomb", -1), 3);
        EXPECT_FALSE(store.HasKey("pearls"));
    } else {
        EXPECT_EQ(store.GetInt("coins", -1), 250);
        EXPECT_EQ(store.GetString("UnlockedGems", ""), "{\"data\": [\"old\", \"new\"]}");
        EXPECT_EQ(store.GetFloat("volume", -1.0f), 0.75f);
        EXPECT_FALSE(store.HasKey("Bomb"));
        EXPECT_EQ(store.GetInt("pearls", -1), 42);
    }
    // Both states have four keys: three shared ones plus Bomb in the old state or pearls in the
    // new. A mixture holding both would have five.
    EXPECT_EQ(store.Keys().size(), 4u);  // nothing stray from the other state
}

INSTANTIATE_TEST_SUITE_P(Kill, KeyValueStoreCrashTest,
                         ::testing::Values(CrashCase{"BeforeSave", Crash::BeforeSave, false},
                                           CrashCase{"AfterSave", Crash::AfterSave, false},
                                           CrashCase{"BeforeSaveAfterDeleteAll", Crash::BeforeSave, true},
                                           CrashCase{"AfterSaveAfterDeleteAll", Crash::AfterSave, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- unreadable files ----

struct UnreadableCase {
    const char* name;
    // Writes the unreadable file at the path.
    void (*make)(const std::string& path);
};

// The bytes follow a fixed formula, so each run sees the same file. The first one is 13, not the
// "S" that starts an SQLite header.
void MakeGarbage(const std::string& path) {
    std::string bytes;
    for (int i = 0; i < 4096; ++i) bytes.push_back(static_cast<char>((i * 7919 + 13) % 251));
    WriteBytes(path, bytes);
}

// A valid SQLite database without a kv table, so it has to be turned down for its contents, not
// its format.
void MakeOtherSchema(const std::string& path) {
    RawDb create(path, true);
    create.Exec("CREATE TABLE settings (name TEXT, amount INT); INSERT INTO settings VALUES ('coins', 5)");
}

// The table name is right but the columns are not, so checking that kv exists would not be enough
// to spot it.
void MakeKvWithOtherColumns(const std::string& path) {
    RawDb create(path, true);
    create.Exec("CREATE TABLE kv (name TEXT, amount INT); INSERT INTO kv VALUES ('coins', 5)");
}

// A real store whose table pages are overwritten with noise: the header still says SQLite.
void MakeDamagedStore(const std::string& path) {
    {
        KeyValueStore store;
        store.Open(path);
        // 400 values of 50 bytes make 20000 bytes, well past the first 4096, so there are rows in
        // the part that gets overwritten.
        for (int i = 0; i < 400; ++i) store.SetString("key" + std::to_string(i), std::string(50, 'v'));
        store.Save();
    }
    std::string bytes = ReadBytes(path);
    // The first 4096 bytes, with the SQLite header, and the next 8 stay as they were. The noise
    // varies with i, so the damaged part is not one repeated byte.
    for (std::size_t i = 4096 + 8; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ (i & 0xff));
    WriteBytes(path, bytes);
}

class KeyValueStoreUnreadableTest : public KeyValueStoreTest,
                                    public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(KeyValueStoreUnreadableTest, IsKeptAsideAndAFreshStoreStarts) {
    GetParam().make(path);
    // A journal next to it belongs to it and goes with it.
    WriteBytes(path + "-wal", "stale journal");
    // Taken before Open, which moves the file away from this path.
    const std::string original = ReadBytes(path);
    ASSERT_FALSE(original.empty());

    engine::LogCapture log;
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    EXPECT_TRUE(store.IsOpen());
    EXPECT_TRUE(store.Keys().empty());

    const std::vector<fs::path> aside = Aside();
    ASSERT_EQ(aside.size(), 1u);
    const fs::path& kept = aside[0];
    EXPECT_EQ(ReadBytes(kept), original);
    // The journal keeps its suffix behind the new name, so it still pairs with its own save and
    // cannot be applied to the fresh one.
    EXPECT_EQ(ReadBytes(kept.string() + "-wal"), "stale journal");
    // The name carries a UTC time: save.db.unreadable-YYYYMMDDTHHMMSSZ.
    const std::string stamp = kept.filename().string().substr(std::string("save.db.unreadable-").size());
    // 8 digits of date, the T, 6 digits of time and the Z make 16; a name that is still free gets
    // nothing added.
    EXPECT_EQ(stamp.size(), 16u);
    EXPECT_EQ(stamp.back(), 'Z');
    // One line names the file and where it was kept.
    ASSERT_EQ(log.Count(kept.string()), 1);
    EXPECT_TRUE(log.Contains(path + " could not be read"));

    // The fresh store works and persists.
    store.SetInt("coins", 9);
    ASSERT_TRUE(store.Save());
    store.Close();
    ASSERT_TRUE(store.Open(path));
    EXPECT_EQ(store.GetInt("coins", 0), 9);
    EXPECT_EQ(RawDb(path).TypeOf("coins"), "int");
    // Still one: reopening the fresh store must not set that aside as well.
    EXPECT_EQ(Aside().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, KeyValueStoreUnreadableTest,
                         ::testing::Values(UnreadableCase{"Garbage", MakeGarbage},
                                           UnreadableCase{"OtherSchema", MakeOtherSchema},
                                           UnreadableCase{"KvWithOtherColumns", MakeKvWithOtherColumns},
                                           UnreadableCase{"DamagedPages", MakeDamagedStore}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyValueStoreTest, TwoUnreadableFilesInOneSecondAreBothKept) {
    for (int round = 0; round < 2; ++round) {
        // The text differs by round so that the two kept files can be told apart. In the second
        // round it overwrites the fresh store left by the first.
        WriteBytes(path, "not a database, round " + std::to_string(round) + std::string(600, '!'));
        KeyValueStore store;
        ASSERT_TRUE(store.Open(path));
    }
    const std::vector<fs::path> aside = Aside();
    // The time in the name has a resolution of one second, so two quick rounds want the same name;
    // the second must pick another and not replace the first.
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_NE(ReadBytes(aside[0]), ReadBytes(aside[1]));
}

// An odd row does not cost the whole save: it is skipped in memory and left alone in the file.
TEST_F(KeyValueStoreTest, ARowWhoseValueDoesNotMatchItsTypeIsSkipped) {
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(path));
        store.SetInt("good", 5);
        ASSERT_TRUE(store.Save());
    }
    {
        RawDb raw(path);
        // Three kinds of mismatch: text under an int type, a number above INT_MAX (2147483647),
        // and a type name the store does not know.
        ASSERT_TRUE(
            raw.Exec("INSERT INTO kv VALUES ('wordy', 'int', 'five'), ('huge', 'int', 9000000000), "
                     "('odd', 'blob', 1)"));
    }
    engine::LogCapture log;
    KeyValueStore store;
    ASSERT_TRUE(store.Open(path));
    EXPECT_TRUE(Aside().empty());
    EXPECT_EQ(store.GetInt("good", 0), 5);
    for (const char* key : {"wordy", "huge", "odd"}) {
        EXPECT_FALSE(store.HasKey(key)) << key;
        EXPECT_TRUE(log.Contains(std::string("\"") + key + "\"")) << key;
    }
    store.SetInt("good", 6);
    ASSERT_TRUE(store.Save());
    // The good row plus the three odd ones: Save must not rebuild the table from memory, which
    // would drop the rows it skipped.
    EXPECT_EQ(RawDb(path).Rows(), 4);
}

// Where no file can be made at all, the game still runs: in memory, with saving reported as failed.
TEST_F(KeyValueStoreTest, WithoutAnyFileTheStoreWorksInMemoryAndSaveFails) {
    engine::LogCapture log;
    KeyValueStore store;
    // Folders cannot be created under /proc even by root, so this fails whoever runs the tests.
    const std::string impossible = "/proc/no-such-dir/save.db";
    EXPECT_FALSE(store.Open(impossible));
    EXPECT_FALSE(store.IsOpen());
    EXPECT_TRUE(log.Contains(impossible));
    store.SetInt("coins", 3);
    EXPECT_EQ(store.GetInt("coins", 0), 3);
    EXPECT_FALSE(store.Save());
    // The failed Save keeps the change marked as unsaved instead of pretending it was stored.
    EXPECT_TRUE(store.HasUnsavedChanges());
}

TEST_F(KeyValueStoreTest, AFolderAtThePathIsLeftAlone) {
    // A folder is no damaged save: setting it aside would move the user's files, so Open has to
    // fail instead.
    fs::create_directory(path);
    WriteBytes(path + "/inside", "keep me");
    engine::LogCapture log;
    KeyValueStore store;
    EXPECT_FALSE(store.Open(path));
    EXPECT_TRUE(log.Contains("is a folder"));
    EXPECT_TRUE(Aside().empty());
    EXPECT_EQ(ReadBytes(path + "/inside"), "keep me");
}

TEST_F(KeyValueStoreTest, OpenCreatesTheDataFolder) {
    // Neither a nor b exists yet, so more than one level has to be created.
    const std::string nested = (dir / "a" / "b" / "save.db").string();
    KeyValueStore store;
    ASSERT_TRUE(store.Open(nested));
    EXPECT_EQ(store.Path(), nested);
    store.SetString("k", "v");
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(RawDb(nested).ValueText("k"), "v");
}

}  // namespace
