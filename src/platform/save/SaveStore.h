#pragma once
// The key-value save store: typed load-with-default and save under string keys.
// A save outside a group is committed when the call returns. Inside a `SaveGroup`, saves are
// held and committed together, as one transaction, when the outermost group closes: a player
// action that saves several keys is then on disk whole or not at all.
// Loads read only the in-memory map (the whole store, read at open, with every save applied at
// once); they never touch the disk.

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Platform {

enum class SaveType : std::uint8_t { Bool = 0, Int = 1, Float = 2, UnitType = 3 };

// A stored value. `UnitType` values are kept as their integer value.
struct SaveValue {
    SaveType type = SaveType::Int;
    std::int32_t intValue = 0; // Bool (0/1), Int and UnitType
    float floatValue = 0.0f;   // Float

    static SaveValue Bool(bool v) { return {SaveType::Bool, v ? 1 : 0, 0.0f}; }
    static SaveValue Int(std::int32_t v) { return {SaveType::Int, v, 0.0f}; }
    static SaveValue Float(float v) { return {SaveType::Float, 0, v}; }
    static SaveValue Unit(std::int32_t value) { return {SaveType::UnitType, value, 0.0f}; }

    bool operator==(const SaveValue&) const = default;
};

// An enumeration of the game that is saved under its own type: `names[i]` names the value
// `first + i`, and those values are its whole range.
struct SaveEnumInfo {
    std::int32_t first = 0;
    std::vector<std::string> names;

    [[nodiscard]] bool Contains(std::int64_t value) const {
        return value >= first && value < std::int64_t(first) + std::int64_t(names.size());
    }
};

const char* SaveTypeName(SaveType type); // "bool", "int", "float", "UnitType"
[[nodiscard]] std::optional<SaveType> ParseSaveTypeName(const std::string& name);
// "true"/"false", decimal int, shortest round-trip float ("1.25", "0.1", "1"), UnitType number.
std::string SaveValueText(const SaveValue& value);
// Parses the text form of a value of the given type; empty on bad text. Strict: the whole text must
// parse; float uses '.' whatever the locale; UnitType takes a number or a name of the registered
// enumeration, within its range (any 32-bit number while none is registered).
[[nodiscard]] std::optional<SaveValue> ParseSaveValue(SaveType type, const std::string& text);

// What the game can write under one key: the value's type and, for numbers, the closed range of
// its values. NaN and the infinities lie outside every float range.
struct SaveKeyRule {
    SaveType type = SaveType::Int;
    double min = -std::numeric_limits<double>::max();
    double max = std::numeric_limits<double>::max();
    bool wholeNumbers = false; // a float that only takes whole values (a level)
};

// The game's table of its save keys, each with the values that the game can write there. The
// store knows no key of its own: the game hands it its table, and every load checks the stored
// value against it (see SaveStore::SetKeyTable). A key that is not in the table is not checked.
class SaveKeyTable {
public:
    void Add(const std::string& key, SaveKeyRule rule) { rules_.insert_or_assign(key, rule); }
    const SaveKeyRule* Find(const std::string& key) const;
    // Empty when `value` is one the game could have written under `key`; otherwise why not, as
    // a phrase: "is not a key of the game", "holds a float, not an int", "holds -5, outside 0 to
    // 2147483647".
    std::string Problem(const std::string& key, const SaveValue& value) const;
    bool Allows(const std::string& key, const SaveValue& value) const { return Problem(key, value).empty(); }
    const std::map<std::string, SaveKeyRule>& Rules() const { return rules_; }

private:
    std::map<std::string, SaveKeyRule> rules_;
};

// The two moments around a commit, for fault tests.
enum class SaveCommitPoint : std::uint8_t { Before, After };

class SaveStore {
public:
    virtual ~SaveStore() = default;

    // The game registers the enumeration that it saves as `SaveType::UnitType` before it opens a
    // store or parses a value's text; the store knows no names or range of its own. Until one is
    // registered, any 32-bit value is taken and only numbers parse. Process-wide.
    static void RegisterEnum(SaveType type, SaveEnumInfo info);
    static void ForgetEnum(SaveType type);
    static const SaveEnumInfo* FindEnum(SaveType type); // null when none is registered

    // The game's keys and their values. A load of a key in the table whose stored value the
    // game could not have written (out of its range, NaN, an infinity) gives the fallback, as a
    // value of another type does, with one warning per stored value for the life of the store.
    void SetKeyTable(SaveKeyTable table) { keyTable_ = std::move(table); }
    const SaveKeyTable& KeyTable() const { return keyTable_; }

    // A stored value of another type than asked for gives the fallback, with one warning per stored value.
    [[nodiscard]] bool LoadBool(const std::string& key, bool fallback);
    std::int32_t LoadInt(const std::string& key, std::int32_t fallback);
    float LoadFloat(const std::string& key, float fallback);
    std::int32_t LoadUnitType(const std::string& key, std::int32_t fallback);

    void SaveBool(const std::string& key, bool value) { Save(key, SaveValue::Bool(value)); }
    void SaveInt(const std::string& key, std::int32_t value) { Save(key, SaveValue::Int(value)); }
    void SaveFloat(const std::string& key, float value) { Save(key, SaveValue::Float(value)); }
    void SaveUnitType(const std::string& key, std::int32_t value) { Save(key, SaveValue::Unit(value)); }

    // The entry under `key` whatever its type.
    [[nodiscard]] std::optional<SaveValue> Find(const std::string& key) const;
    // True when `key` holds something that a load of `type` cannot use: a value of another type,
    // a value outside the key's range in the key table, or an entry that was skipped as
    // unreadable when the store was opened. The owner of such a
    // key leaves it as it is until play gives the key a new value.
    [[nodiscard]] bool HoldsUnusable(const std::string& key, SaveType type) const;
    // Skips the disk write when the same type and value (floats: the same bits) is stored already.
    // A UnitType outside the registered range or an unknown type is refused: one warning,
    // nothing stored, no onSave.
    void Save(const std::string& key, const SaveValue& value);
    // Every readable entry, sorted by key.
    const std::map<std::string, SaveValue>& Entries() const { return entries_; }
    // Housekeeping that may take a few milliseconds, for a moment when no frame is waiting.
    virtual void Checkpoint() {}
    // True when the saves made so far outlive the process (those of an open group once it
    // closes). False for a memory store, a store that cannot write its file, and after a failed
    // commit until a later one succeeds.
    [[nodiscard]] virtual bool KeepsSaves() const = 0;
    // Saves in memory that are not committed yet: those of an open group, and those of failed
    // commits (each later commit tries them again).
    std::size_t PendingSaves() const { return pending_.size(); }

    // Called at every save, also when the disk write was skipped (trace, tests), before the save
    // is committed.
    std::function<void(const std::string& key, const SaveValue& value)> onSave;
    // Whoever set `onSave` last, so that it clears only its own (an engine that goes away
    // after its successor was made must not silence the successor).
    const void* onSaveOwner = nullptr;
    // One line about something the store worked around (a value of the wrong type, a failing
    // commit). Unset: standard error.
    std::function<void(const std::string& line)> onWarning;
    // Fault tests: called just before a commit is handed to the disk and just after it returned.
    std::function<void(SaveCommitPoint)> commitProbe;

protected:
    // Makes every value in `writes` durable together: all or none. False when it did not; the
    // store has then reported why (once).
    [[nodiscard]] virtual bool Commit(const std::map<std::string, SaveValue>& writes) = 0;
    void Warn(const std::string& line) const;

    std::map<std::string, SaveValue> entries_; // the whole store, mirrored in memory
    std::set<std::string> unreadable_;         // keys whose stored entry was skipped at open

private:
    friend class SaveGroup;
    void Flush();

    // The stored value under `key` when a load of `type` can use it; else null, after one
    // warning per key saying why not.
    const SaveValue* Usable(const std::string& key, SaveType type);

    std::map<std::string, SaveValue> pending_; // saved, not yet committed
    int groupDepth_ = 0;
    std::set<std::string> mismatchWarned_;
    SaveKeyTable keyTable_;
};

// Holds every save made while it lives and commits them as one transaction when it closes.
// Groups nest: an inner group joins the outer one, and only the outermost commits. Loads inside
// a group see the values just saved.
class SaveGroup {
public:
    explicit SaveGroup(SaveStore& store) : store_(store) { ++store_.groupDepth_; }
    ~SaveGroup() {
        if (--store_.groupDepth_ == 0) store_.Flush();
    }
    SaveGroup(const SaveGroup&) = delete;
    SaveGroup& operator=(const SaveGroup&) = delete;

private:
    SaveStore& store_;
};

// A store that lives only as long as the object: for tests, and for playing when no file can
// be opened. It keeps nothing beyond the process.
class MemorySaveStore : public SaveStore {
public:
    [[nodiscard]] bool KeepsSaves() const override { return false; }

protected:
    [[nodiscard]] bool Commit(const std::map<std::string, SaveValue>&) override { return true; }
};

// How far each commit is pushed towards the disk. Both survive a kill of the process.
enum class SaveSync : std::uint8_t {
    Full,   // synchronous=FULL: the WAL is fsynced at every commit; a save also survives a power loss
    Normal, // synchronous=NORMAL: written to the OS at every commit; a power loss can take the last saves
};

// An SQLite file in WAL mode; each commit is one transaction.
class SqliteSaveStore final : public SaveStore {
public:
    // Opens or creates the file (and its folders). Each element of `warnings` is one line.
    // - A file that cannot be trusted (not a save of ours, cut short against its own page count,
    //   failing SQLite's integrity check) is renamed, with its -wal/-shm, to
    //   PATH.corrupt-<unix time> (plus "-N" when taken), and a new store is made.
    // - A whole file with a damaged log: the file and the log are copied to PATH.corrupt-<time>
    //   and PATH.corrupt-<time>-wal, the file is read with the log's intact commits, and the
    //   damaged rest of the log is dropped.
    // - An entry that is not a value of ours (unknown type, wrong storage class, out of its
    //   type's range) is skipped, one warning naming its key; the rest loads. It stays in the
    //   file until its key is saved again.
    // - A file that can be read but not written is loaded; the store keeps saves in memory only
    //   and says so (KeepsSaves() is false).
    // - A file of 0 bytes (with no saves in its log) is damage too, kept aside as above.
    // - A file with anything beside the store's own table (a trigger, a view, an index, another
    //   table) is damage, kept aside as above. Every file is opened defensively, with its schema
    //   untrusted.
    // - One game at a time: the store holds an exclusive lock on PATH.lock while it lives. When
    //   another store (in this process or another) holds it, Open touches nothing, sets `*inUse`
    //   and returns null with one warning.
    // Returns null, with the reason in `warnings`, when no file can be read or made (also for a
    // path that is not a regular file: nothing is created beside it).
    // A commit that fails later is reported once; its values stay in memory and go with the next
    // commit. `sync` is for the benchmark; the default is the measured choice.
    [[nodiscard]] static std::unique_ptr<SqliteSaveStore> Open(const std::string& path,
                                                               std::vector<std::string>& warnings,
                                                               SaveSync sync = SaveSync::Full,
                                                               bool* inUse = nullptr);
    ~SqliteSaveStore() override;

    SqliteSaveStore(const SqliteSaveStore&) = delete;
    SqliteSaveStore& operator=(const SqliteSaveStore&) = delete;

    void Checkpoint() override;
    [[nodiscard]] bool KeepsSaves() const override;

protected:
    [[nodiscard]] bool Commit(const std::map<std::string, SaveValue>& writes) override;

private:
    struct Db;
    class SaveFileLock {
    public:
        static SaveFileLock Take(const std::string& path);
        SaveFileLock() = default;
        SaveFileLock(SaveFileLock&& other) noexcept { *this = std::move(other); }
        SaveFileLock& operator=(SaveFileLock&& other) noexcept;
        ~SaveFileLock() { Release(); }
        bool heldElsewhere = false; // another store holds the lock

    private:
        void Release();
        int fd_ = -1;
    };
    explicit SqliteSaveStore(std::unique_ptr<Db> db);
    SaveFileLock lock_; // before db_, so that it is released after the file is closed
    std::unique_ptr<Db> db_;
};

} // namespace Platform
