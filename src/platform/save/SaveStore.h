#pragma once
// The key-value save store: typed load-with-default and save under string keys.
// Every save is durable when the call returns; nothing is batched.
// Loads read only the in-memory map (the whole store, read at open); they never touch the disk.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace Platform {

enum class SaveType : std::uint8_t { Bool = 0, Int = 1, Float = 2, UnitType = 3 };

// A stored value. `UnitType` values are kept as their integer level.
struct SaveValue {
    SaveType type = SaveType::Int;
    std::int32_t intValue = 0; // Bool (0/1), Int and UnitType
    float floatValue = 0.0f;   // Float

    static SaveValue Bool(bool v) { return {SaveType::Bool, v ? 1 : 0, 0.0f}; }
    static SaveValue Int(std::int32_t v) { return {SaveType::Int, v, 0.0f}; }
    static SaveValue Float(float v) { return {SaveType::Float, 0, v}; }
    static SaveValue Unit(std::int32_t level) { return {SaveType::UnitType, level, 0.0f}; }

    bool operator==(const SaveValue&) const = default;
};

// The highest `UnitType` level (`UnitLvl_9`); `NullUnit` is 0.
inline constexpr std::int32_t kMaxUnitLevel = 9;

const char* SaveTypeName(SaveType type); // "bool", "int", "float", "UnitType"
std::optional<SaveType> ParseSaveTypeName(const std::string& name);
// "true"/"false", decimal int, shortest round-trip float ("1.25", "0.1", "1"), UnitType level.
std::string SaveValueText(const SaveValue& value);
// Parses the text form of a value of the given type; empty on bad text. Strict: the whole text must
// parse; float uses '.' whatever the locale; UnitType takes 0..9 or NullUnit, UnitLvl_1..UnitLvl_9.
std::optional<SaveValue> ParseSaveValue(SaveType type, const std::string& text);

class SaveStore {
public:
    virtual ~SaveStore() = default;

    bool LoadBool(const std::string& key, bool fallback);
    std::int32_t LoadInt(const std::string& key, std::int32_t fallback);
    float LoadFloat(const std::string& key, float fallback);
    std::int32_t LoadUnitType(const std::string& key, std::int32_t fallback);

    void SaveBool(const std::string& key, bool value) { Save(key, SaveValue::Bool(value)); }
    void SaveInt(const std::string& key, std::int32_t value) { Save(key, SaveValue::Int(value)); }
    void SaveFloat(const std::string& key, float value) { Save(key, SaveValue::Float(value)); }
    void SaveUnitType(const std::string& key, std::int32_t level) { Save(key, SaveValue::Unit(level)); }

    // Load*: a stored value of another type than asked for reads as absent (the fallback).
    // Find returns the entry under `key` whatever its type.
    std::optional<SaveValue> Find(const std::string& key) const;
    // Skips the disk write when the same type and value (floats: the same bits) is stored already.
    // A UnitType level outside 0..kMaxUnitLevel or an unknown type is refused: one line on stderr,
    // nothing stored, no onSave.
    void Save(const std::string& key, const SaveValue& value);
    // Every entry, sorted by key.
    const std::map<std::string, SaveValue>& Entries() const { return entries_; }
    // Housekeeping that may take a few milliseconds, for a moment when no frame is waiting.
    virtual void Checkpoint() {}

    // Called after every save, also when the disk write was skipped (trace, tests).
    std::function<void(const std::string& key, const SaveValue& value)> onSave;
    // Whoever set `onSave` last, so that it clears only its own (an engine that goes away
    // after its successor was made must not silence the successor).
    const void* onSaveOwner = nullptr;

protected:
    // Makes one value durable. Called only when the value differs from the stored one.
    virtual void Write(const std::string& key, const SaveValue& value) = 0;
    std::map<std::string, SaveValue> entries_; // the whole store, mirrored in memory
};

// A store that lives only as long as the object; for tests and as a last resort.
class MemorySaveStore : public SaveStore {
protected:
    void Write(const std::string&, const SaveValue&) override {}
};

// How far each committed save is pushed towards the disk. Both survive a kill of the process.
enum class SaveSync : std::uint8_t {
    Full,   // synchronous=FULL: the WAL is fsynced at every commit; a save also survives a power loss
    Normal, // synchronous=NORMAL: written to the OS at every commit; a power loss can take the last saves
};

// An SQLite file in WAL mode; each save is its own committed transaction.
class SqliteSaveStore final : public SaveStore {
public:
    // Opens or creates the file (and its folders). A file that is not a save of ours (garbage,
    // truncated, another program's database, an unknown row type) is renamed, with its -wal/-shm,
    // to PATH.corrupt-<unix time> (plus "-N" when taken) and a new one is made; `warning` then says
    // so in one line. A 0-byte file is a new store. Returns null (and sets `warning`) only when no
    // file can be made. A failing write later is reported once on stderr; the value stays in memory.
    // `sync` is for the benchmark; the default is the measured choice (bench/SaveStoreBench.cpp).
    static std::unique_ptr<SqliteSaveStore> Open(const std::string& path, std::string& warning,
                                                 SaveSync sync = SaveSync::Full);
    ~SqliteSaveStore() override;

    SqliteSaveStore(const SqliteSaveStore&) = delete;
    SqliteSaveStore& operator=(const SqliteSaveStore&) = delete;

    void Checkpoint() override;

protected:
    void Write(const std::string& key, const SaveValue& value) override;

private:
    struct Db;
    explicit SqliteSaveStore(std::unique_ptr<Db> db);
    std::unique_ptr<Db> db_;
};

} // namespace Platform
