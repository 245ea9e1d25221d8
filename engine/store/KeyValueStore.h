#pragma once
// The player's persistent key-value store: one SQLite table
//   kv (key TEXT PRIMARY KEY, type TEXT NOT NULL, value)
// where type is 'int', 'float' or 'string'.
//
// Reads come from memory (the whole table is loaded by Open). Writes change memory at once and are
// remembered as pending; Save() commits every pending change in ONE transaction (WAL journal,
// synchronous FULL), so the file holds either the previous save or the new one, never a mixture.
// A failed Save keeps the pending changes, so a later Save can retry.
//
// Getters are strict about the stored type: reading a key with a getter of another type (GetInt on a
// float, GetFloat on an int, GetString on a number) returns the caller's default, as if the key were
// missing. HasKey still reports it, and a setter of another type replaces it.
//
// A file that cannot be opened or is not a readable store (not SQLite, corrupt, another schema) is never
// deleted: it is renamed to "<path>.unreadable-<UTC time>" together with its -wal/-shm/-journal files,
// one line reports where it was kept, and a fresh empty store is created at the path. When even that
// fails the store still works in memory (reads give defaults, writes are kept) and Save reports failure.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace engine {

class KeyValueStore {
  public:
    KeyValueStore() = default;
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Opens (or creates) the store at path, or an in-memory store for ":memory:". A store already open is
    // closed first. Returns true when a database is in use (possibly a fresh one after the old file was
    // moved aside); false when none could be opened, in which case the store works in memory only.
    bool Open(const std::string& path);
    // Closes the file without committing: changes not given to Save() are dropped, so that opening and
    // closing a save only to read it never writes it. The in-memory values are cleared.
    void Close();
    bool IsOpen() const { return _db != nullptr; }
    const std::string& Path() const { return _path; }

    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view def = {}) const;
    void SetInt(std::string_view key, int value);
    // NaN is not stored (SQLite cannot keep it): a diagnostic line is written and the old value stays.
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    // Erases every key in memory at once; the file is emptied by the next Save.
    void DeleteAll();
    // Every key, in sorted order.
    std::vector<std::string> Keys() const;

    // Commits the pending changes in one transaction. True when they are in the file (or there were
    // none); false, with a diagnostic line, when the commit failed: the changes stay pending.
    bool Save();
    // Whether changes are waiting for Save.
    bool HasUnsavedChanges() const { return _deleteAllPending || !_dirty.empty(); }

  private:
    using Value = std::variant<int, float, std::string>;

    bool OpenDatabase(const std::string& path, std::string& whyUnreadable, bool& busy);
    bool LoadRows(std::string& whyUnreadable);
    void MoveAside(const std::string& why);
    void CloseHandle();
    void MarkDirty(std::string_view key);

    sqlite3* _db = nullptr;
    std::string _path;
    std::map<std::string, Value, std::less<>> _values;
    std::set<std::string, std::less<>> _dirty;  // keys set or deleted since the last Save
    bool _deleteAllPending = false;
};

}  // namespace engine
