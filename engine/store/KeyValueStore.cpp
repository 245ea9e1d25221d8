/*
 * Keeps saved values in memory and stores them in the SQLite table kv. Open() checks the file in
 * OpenDatabase() and loads its rows into _values with LoadRows(); from then on the getters and
 * setters work on memory alone. Changes are noted in _dirty and _deleteAllPending until Save()
 * writes them in one transaction. An existing file that cannot be used is renamed by MoveAside()
 * and a new one is started, unless the trouble is another connection's lock. Close() drops what
 * was not saved.
 */
#include "engine/store/KeyValueStore.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <type_traits>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr const char* kMemoryPath = ":memory:";
// How long to wait for another connection's lock before giving up on an operation.
constexpr int kBusyTimeoutMs = 2000;

// A prepared statement that finalizes itself.
class Statement {
  public:
    // If the SQL does not compile, _stmt stays null, so callers must ask Ok() before stepping.
    // Finalizing a null statement does nothing, so the destructor needs no test.
    Statement(sqlite3* db, const char* sql) : _db(db) {
        _rc = sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return _rc == SQLITE_OK && _stmt != nullptr; }
    int Step() { return sqlite3_step(_stmt); }
    // SQLite refuses new bindings on a statement that has been stepped but not reset. Clearing
    // them as well keeps one key's values from reaching the next.
    void Reset() {
        sqlite3_reset(_stmt);
        sqlite3_clear_bindings(_stmt);
    }
    void BindText(int index, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the text may go away after the call.
        // The explicit length keeps embedded zero bytes and spares the view a terminator.
        sqlite3_bind_text(_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    sqlite3_stmt* Get() const { return _stmt; }
    std::string Error() const { return sqlite3_errmsg(_db); }

  private:
    sqlite3* _db;
    sqlite3_stmt* _stmt = nullptr;
    int _rc = SQLITE_ERROR;
};

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    // The text must be fetched before its size: this call may convert the value to UTF-8, and
    // sqlite3_column_bytes then gives the length of that form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (text == nullptr) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

// Extended result codes hold the primary code in their low byte: 517 (SQLITE_BUSY_SNAPSHOT) & 0xff
// is 5, SQLITE_BUSY.
bool IsBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Runs a statement that may return rows and ignores them. Returns the result code.
int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// "20261222T202851Z": the moment a file was set aside, in a form that sorts and is valid in file names.
std::string UtcStampForFileName() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
    return buf;
}

// symlink_status does not follow links, so a link with no target counts as existing. A path that
// cannot be examined counts as absent.
bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec;
}

}  // namespace

KeyValueStore::~KeyValueStore() {
    Close();
}

// Makes at most two attempts: the file as it is, then a fresh one after the old file was moved
// aside. When it returns false, _db is null; values can still be set and read in memory, but
// Save() with changes pending fails.
bool KeyValueStore::Open(const std::string& path) {
    Close();
    _path = path;
    if (path.empty()) {
        Log::Report("The save store was given no file name; progress will not be kept.");
        return false;
    }
    const bool memory = path == kMemoryPath;
    std::error_code ec;
    if (!memory && std::filesystem::is_directory(path, ec)) {
        // A folder is not ours to move: probably a mistaken path.
        Log::Report(Log::Cat("The save file ", path, " is a folder; progress will not be kept in this run."));
        return false;
    }
    if (!memory) {
        const std::filesystem::path parent = std::filesystem::path(path).parent_path();
        // The result is not examined here; if the folder is still absent, opening the database
        // fails below and that reason is reported.
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    }

    std::string why;
    bool busy = false;
    if (OpenDatabase(path, why, busy)) return true;

    // In these cases there is nothing to move aside: a memory database has no file, a locked file
    // is in use and may be perfectly good, and an absent file means that creating it failed.
    if (memory || busy || !Exists(path)) {
        Log::Report(Log::Cat("The save file ", path, " could not be opened (", why,
                             "); progress will not be kept in this run."));
        return false;
    }
    MoveAside(why);
    // MoveAside() returns nothing, so the file still being there is the sign that the rename
    // failed. Opening again would only meet the same file.
    if (Exists(path)) return false;  // it could not be moved; MoveAside reported why
    std::string whyFresh;
    if (OpenDatabase(path, whyFresh, busy)) return true;
    Log::Report(Log::Cat("A new save file could not be created at ", path, " (", whyFresh,
                         "); progress will not be kept in this run."));
    return false;
}

// Runs from harmless to lasting steps: open, check the content, check the tables, and only then
// change settings and create the table. Each failure leaves the reason in whyUnreadable and the
// handle closed; busy tells Open() to leave the file in place.
bool KeyValueStore::OpenDatabase(const std::string& path, std::string& whyUnreadable, bool& busy) {
    busy = false;
    int rc = sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually supplies a handle even when opening fails, and that handle carries the
        // message and still has to be closed. It is null when there was no memory for it.
        whyUnreadable = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
        busy = IsBusy(rc);
        CloseHandle();
        return false;
    }
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, kBusyTimeoutMs);
    // Until the file has proved readable, closing must not fold its journal into it.
    sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // The message belongs to the connection, so it must be copied before CloseHandle().
    auto fail = [&](int code) {
        whyUnreadable = sqlite3_errmsg(_db);
        busy = IsBusy(code);
        CloseHandle();
        return false;
    };

    // Nothing is written before the file has proved to be our store, so a file that is moved aside
    // keeps exactly the bytes it had. The first read: a file that is not SQLite fails here.
    {
        Statement check(_db, "PRAGMA quick_check");
        if (!check.Ok()) return fail(sqlite3_errcode(_db));
        rc = check.Step();
        if (rc != SQLITE_ROW) return fail(rc);
        const std::string verdict = ColumnText(check.Get(), 0);
        // A sound database answers with the single row "ok"; otherwise the first row describes the
        // damage. busy stays false, so Open() will move the file aside.
        if (verdict != "ok") {
            whyUnreadable = "damaged: " + verdict;
            CloseHandle();
            return false;
        }
    }

    // The schema: either our table, or an empty database in which we create it.
    bool haveKv = false;
    // Other tables are counted only to tell a foreign database from an empty one. A file with kv
    // and further tables is accepted.
    int otherTables = 0;
    {
        Statement tables(_db,
                         "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'");
        if (!tables.Ok()) return fail(sqlite3_errcode(_db));
        while ((rc = tables.Step()) == SQLITE_ROW) {
            if (ColumnText(tables.Get(), 0) == "kv")
                haveKv = true;
            else
                ++otherTables;
        }
        if (rc != SQLITE_DONE) return fail(rc);
    }
    if (haveKv) {
        // In table_info, column 1 is the name and column 5 the position in the primary key, 0 for
        // none. The key has to be primary because INSERT OR REPLACE in Save() finds the row to
        // replace by it. Additional columns are tolerated.
        bool key = false, type = false, value = false;
        Statement columns(_db, "PRAGMA table_info(kv)");
        if (!columns.Ok()) return fail(sqlite3_errcode(_db));
        while ((rc = columns.Step()) == SQLITE_ROW) {
            const std::string name = ColumnText(columns.Get(), 1);
            const bool primary = sqlite3_column_int(columns.Get(), 5) > 0;
            if (name == "key" && primary) key = true;
            if (name == "type") type = true;
            if (name == "value") value = true;
        }
        if (rc != SQLITE_DONE) return fail(rc);
        if (!key || !type || !value) {
            whyUnreadable = "its table kv has other columns";
            CloseHandle();
            return false;
        }
    } else if (otherTables > 0) {
        whyUnreadable = "it holds other tables and no table kv";
        CloseHandle();
        return false;
    }
    // The file is accepted as ours, so closing may fold the journal into it again.
    sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if ((rc = Exec(_db, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail(rc);
    // Syncs the journal at each commit, so a finished save should survive a power cut. The setting
    // belongs to the connection and has to be made at every opening.
    if ((rc = Exec(_db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(rc);
    // The value column has no declared type, so SQLite keeps each value in the form it was bound.
    // LoadRows() relies on this when it compares the stored form with the type column.
    if (!haveKv &&
        (rc = Exec(_db, "CREATE TABLE kv (key TEXT PRIMARY KEY, type TEXT NOT NULL, value)")) != SQLITE_OK)
        return fail(rc);
    return LoadRows(whyUnreadable);
}

bool KeyValueStore::LoadRows(std::string& whyUnreadable) {
    _values.clear();
    Statement rows(_db, "SELECT key, type, value FROM kv");
    if (!rows.Ok()) {
        whyUnreadable = rows.Error();
        CloseHandle();
        return false;
    }
    int rc;
    while ((rc = rows.Step()) == SQLITE_ROW) {
        sqlite3_stmt* s = rows.Get();
        // SQLite allows NULL in a TEXT primary key, so such a row can exist.
        if (sqlite3_column_type(s, 0) == SQLITE_NULL) {
            Log::Warning("Save store: skipped a row without a key.");
            continue;
        }
        std::string key = ColumnText(s, 0);
        const std::string type = ColumnText(s, 1);
        const int stored = sqlite3_column_type(s, 2);
        // A number outside the int range falls through to the warning below. The key is moved from
        // only in branches that continue, so it is still whole for that message.
        if (type == "int" && stored == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(s, 2);
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
                _values.emplace(std::move(key), static_cast<int>(v));
                continue;
            }
        } else if (type == "float" && (stored == SQLITE_FLOAT || stored == SQLITE_INTEGER)) {
            // A whole number stored as an integer is accepted too: 2 loads as 2.0f.
            _values.emplace(std::move(key), static_cast<float>(sqlite3_column_double(s, 2)));
            continue;
        } else if (type == "string" && (stored == SQLITE_TEXT || stored == SQLITE_BLOB)) {
            if (stored == SQLITE_TEXT) {
                _values.emplace(std::move(key), ColumnText(s, 2));
            } else {
                // SQLite returns a null pointer for a blob of length zero, hence the test before
                // the string is built.
                const auto* blob = static_cast<const char*>(sqlite3_column_blob(s, 2));
                const auto size = static_cast<std::size_t>(sqlite3_column_bytes(s, 2));
                _values.emplace(std::move(key), blob ? std::string(blob, size) : std::string());
            }
            continue;
        }
        // One odd row does not make the whole save unreadable: it is left in the file untouched.
        Log::Warning(Log::Cat("Save store: skipped key \"", key, "\": its value does not match its type \"",
                              type, "\"."));
    }
    // The loop ended on an error, not at the last row. The rows read so far are dropped, so that
    // part of a save is never taken for the whole.
    if (rc != SQLITE_DONE) {
        whyUnreadable = rows.Error();
        _values.clear();
        CloseHandle();
        return false;
    }
    return true;
}

void KeyValueStore::MoveAside(const std::string& why) {
    // The connection is closed before its files are renamed.
    CloseHandle();
    const std::string base = _path + ".unreadable-" + UtcStampForFileName();
    std::string target = base;
    // A rename can replace an existing file, so a free name is sought first. A second file set
    // aside within the same second gets "-2", the next "-3".
    for (int n = 2; Exists(target); ++n) target = base + "-" + std::to_string(n);

    std::error_code ec;
    std::filesystem::rename(_path, target, ec);
    if (ec) {
        Log::Report(Log::Cat("The save file ", _path, " could not be read (", why,
                             ") and could not be moved aside (", ec.message(),
                             "); it was left as it is and progress will not be kept in this run."));
        return;
    }
    // The journal files belong to the old file; a fresh database must not pick them up.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        // The suffix is put after the new name because SQLite looks for a journal at the database
        // path plus suffix. The kept file can thus still be opened together with its journal.
        if (!Exists(_path + suffix)) continue;
        std::error_code sibling;
        std::filesystem::rename(_path + suffix, target + suffix, sibling);
        if (sibling) Log::Warning(Log::Cat("Could not move ", _path, suffix, " aside: ", sibling.message()));
    }
    Log::Report(Log::Cat("The save file ", _path, " could not be read (", why, "); it was kept as ", target,
                         " and the game starts from a new, empty save."));
}

void KeyValueStore::CloseHandle() {
    // close_v2: statements still alive in the caller's scope finish the close when they are finalized.
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
}

void KeyValueStore::Close() {
    // Only Save() writes: a reader (level-info) must never change the player's save by closing it, and
    // the game itself saves explicitly when it pauses or quits.
    CloseHandle();
    _values.clear();
    _dirty.clear();
    _deleteAllPending = false;
    _path.clear();
}

// The type must match exactly: a key set with SetFloat() yields def here, without conversion.
int KeyValueStore::GetInt(std::string_view key, int def) const {
    auto it = _values.find(key);
    if (it == _values.end()) return def;
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    return def;
}

float KeyValueStore::GetFloat(std::string_view key, float def) const {
    auto it = _values.find(key);
    if (it == _values.end()) return def;
    if (const float* v = std::get_if<float>(&it->second)) return *v;
    return def;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view def) const {
    auto it = _values.find(key);
    if (it != _values.end())
        if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(def);
}

// Changes memory only and replaces a value of another type under the same key. MarkDirty() queues
// the key for Save().
void KeyValueStore::SetInt(std::string_view key, int value) {
    _values.insert_or_assign(std::string(key), Value(value));
    MarkDirty(key);
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
    // SQLite would store NaN as NULL, and LoadRows() would then skip the row, so the value is
    // refused here and the old one stays.
    if (std::isnan(value)) {
        Log::Warning(
            Log::Cat("Save store: not a number given for key \"", key, "\"; the value was not stored."));
        return;
    }
    _values.insert_or_assign(std::string(key), Value(value));
    MarkDirty(key);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    _values.insert_or_assign(std::string(key), Value(std::string(value)));
    MarkDirty(key);
}

bool KeyValueStore::HasKey(std::string_view key) const {
    return _values.find(key) != _values.end();
}

// A key that is in _dirty but no longer in _values is how Save() recognizes a deletion. An unknown
// key changes nothing.
void KeyValueStore::DeleteKey(std::string_view key) {
    auto it = _values.find(key);
    if (it == _values.end()) return;
    _values.erase(it);
    MarkDirty(key);
}

void KeyValueStore::DeleteAll() {
    _values.clear();
    // Earlier changes are pointless once all rows go. Keys set afterwards are marked again:
    // SetInt("a"), DeleteAll(), SetInt("b") makes Save() empty the table and then insert b alone.
    _dirty.clear();
    _deleteAllPending = true;
}

std::vector<std::string> KeyValueStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(_values.size());
    for (const auto& [key, value] : _values) keys.push_back(key);
    return keys;
}

void KeyValueStore::MarkDirty(std::string_view key) {
    if (_dirty.find(key) == _dirty.end()) _dirty.emplace(key);
}

// Writes all pending changes or none. The pending marks are cleared only after the commit, so a
// failed save can be repeated by calling this again.
bool KeyValueStore::Save() {
    if (!HasUnsavedChanges()) return true;
    if (!_db) {
        Log::Error("Save store: nothing was saved because no save file is open.");
        return false;
    }
    auto failed = [&](const std::string& what) {
        Log::Error(Log::Cat("Save store: saving ", _path, " failed (", what,
                            "); the changes are kept for the next save."));
        // Autocommit is off only inside a transaction. When BEGIN failed, or SQLite has already
        // rolled back by itself, there is nothing to undo. The caller's message was copied into
        // what, so the rollback cannot replace it.
        if (!sqlite3_get_autocommit(_db)) Exec(_db, "ROLLBACK");
        return false;
    };

    // Takes the write lock at the start, so a lock held elsewhere shows up here, after the busy
    // timeout, before anything is changed.
    if (Exec(_db, "BEGIN IMMEDIATE") != SQLITE_OK) return failed(sqlite3_errmsg(_db));
    if (_deleteAllPending && Exec(_db, "DELETE FROM kv") != SQLITE_OK) return failed(sqlite3_errmsg(_db));
    {
        // Both statements are prepared once and reused for each key; the enclosing block finalizes
        // them before the commit.
        Statement upsert(_db, "INSERT OR REPLACE INTO kv (key, type, value) VALUES (?1, ?2, ?3)");
        Statement erase(_db, "DELETE FROM kv WHERE key = ?1");
        if (!upsert.Ok() || !erase.Ok()) return failed(sqlite3_errmsg(_db));
        for (const std::string& key : _dirty) {
            auto it = _values.find(key);
            // A key that was set and deleted without a save in between also ends up at erase;
            // deleting no row still counts as success.
            Statement& stmt = it == _values.end() ? erase : upsert;
            stmt.BindText(1, key);
            if (it != _values.end()) {
                std::visit(
                    [&](const auto& v) {
                        using T = std::decay_t<decltype(v)>;
                        if constexpr (std::is_same_v<T, int>) {
                            stmt.BindText(2, "int");
                            sqlite3_bind_int64(stmt.Get(), 3, v);
                        } else if constexpr (std::is_same_v<T, float>) {
                            stmt.BindText(2, "float");
                            // Every float is exact as a double, so the cast back in LoadRows()
                            // returns the same value.
                            sqlite3_bind_double(stmt.Get(), 3, static_cast<double>(v));
                        } else {
                            stmt.BindText(2, "string");
                            stmt.BindText(3, v);
                        }
                    },
                    it->second);
            }
            const int rc = stmt.Step();
            // The message is copied before Reset(), since later calls on the connection may
            // replace it.
            const std::string error = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(_db);
            stmt.Reset();
            if (rc != SQLITE_DONE) return failed(error);
        }
    }
    if (Exec(_db, "COMMIT") != SQLITE_OK) return failed(sqlite3_errmsg(_db));
    _dirty.clear();
    _deleteAllPending = false;
    return true;
}

}  // namespace engine
