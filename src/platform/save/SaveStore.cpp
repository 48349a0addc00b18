#include "platform/save/SaveStore.h"

#include "platform/core/Text.h"

#include <sqlite3.h>

#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>

namespace Platform {

namespace {

namespace fs = std::filesystem;

// PRAGMA application_id of our save files: "RoN9" in ASCII.
constexpr std::int32_t kApplicationId = 0x526F4E39;
// PRAGMA user_version: the layout of the one table below.
constexpr int kSchemaVersion = 1;

constexpr const char* kUnitNames[] = {"NullUnit",  "UnitLvl_1", "UnitLvl_2", "UnitLvl_3", "UnitLvl_4",
                                      "UnitLvl_5", "UnitLvl_6", "UnitLvl_7", "UnitLvl_8", "UnitLvl_9"};
static_assert(std::size(kUnitNames) == kMaxUnitLevel + 1);

bool IsUnitLevel(std::int64_t v) {
    return v >= 0 && v <= kMaxUnitLevel;
}

// The value in its one canonical form (only the field its type uses is set); empty when invalid.
std::optional<SaveValue> Canonical(const SaveValue& v) {
    switch (v.type) {
    case SaveType::Bool:
        return SaveValue::Bool(v.intValue != 0);
    case SaveType::Int:
        return SaveValue::Int(v.intValue);
    case SaveType::Float:
        return SaveValue::Float(v.floatValue);
    case SaveType::UnitType:
        if (!IsUnitLevel(v.intValue)) return std::nullopt;
        return SaveValue::Unit(v.intValue);
    }
    return std::nullopt;
}

// Same type and value; floats compare by bits (so -0 differs from 0 and a NaN equals itself).
bool SameValue(const SaveValue& a, const SaveValue& b) {
    if (a.type != b.type) return false;
    if (a.type == SaveType::Float)
        return std::bit_cast<std::uint32_t>(a.floatValue) == std::bit_cast<std::uint32_t>(b.floatValue);
    return a.intValue == b.intValue;
}

template <typename T> bool ParseWhole(const std::string& text, T& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last && !text.empty();
}

// --- SQLite ---------------------------------------------------------------------------------

struct Stmt {
    sqlite3_stmt* s = nullptr;
    ~Stmt() { sqlite3_finalize(s); }
};

std::string ErrorText(sqlite3* db, int rc) {
    const char* msg = db ? sqlite3_errmsg(db) : nullptr;
    return msg && *msg ? msg : sqlite3_errstr(rc);
}

// Error codes that mean "the bytes are not a readable database", as opposed to "cannot get at it now".
bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || rc == SQLITE_IOERR_SHORT_READ;
}

enum class OpenResult { Ok, Damaged, Failed };

struct Connection {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr; // prepared once, reused by every Write

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        sqlite3_finalize(upsert);
        sqlite3_close_v2(db);
    }
};

// Runs one statement of constant SQL that returns at most one row; `out` gets column 0 of it.
int QueryOne(sqlite3* db, const char* sql, std::int64_t* outInt, std::string* outText = nullptr) {
    Stmt st;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st.s, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(st.s);
    if (rc == SQLITE_ROW) {
        if (outInt) *outInt = sqlite3_column_int64(st.s, 0);
        if (outText) {
            const auto* t = sqlite3_column_text(st.s, 0);
            *outText = t ? reinterpret_cast<const char*>(t) : "";
        }
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Decodes one stored row; empty when it is not a value of ours.
std::optional<SaveValue> DecodeRow(sqlite3_stmt* s, std::string& why) {
    const std::int64_t type = sqlite3_column_int64(s, 1);
    const int storage = sqlite3_column_type(s, 2);
    if (sqlite3_column_type(s, 1) != SQLITE_INTEGER || type < 0 || type > 3) {
        why = "unknown value type " + std::to_string(type);
        return std::nullopt;
    }
    const auto saveType = static_cast<SaveType>(type);
    if (saveType == SaveType::Float) {
        if (storage == SQLITE_NULL) return SaveValue::Float(std::numeric_limits<float>::quiet_NaN());
        if (storage == SQLITE_FLOAT) return SaveValue::Float(static_cast<float>(sqlite3_column_double(s, 2)));
    } else if (storage == SQLITE_INTEGER) {
        const std::int64_t v = sqlite3_column_int64(s, 2);
        if (saveType == SaveType::Bool && (v == 0 || v == 1)) return SaveValue::Bool(v != 0);
        // A level the game cannot produce (an edited file) is still read: the owner of the key
        // decides what it means, and one odd entry must not cost the player the whole save.
        if (saveType == SaveType::UnitType && v >= std::numeric_limits<std::int32_t>::min() &&
            v <= std::numeric_limits<std::int32_t>::max())
            return SaveValue::Unit(static_cast<std::int32_t>(v));
        if (saveType == SaveType::Int && v >= std::numeric_limits<std::int32_t>::min() &&
            v <= std::numeric_limits<std::int32_t>::max())
            return SaveValue::Int(static_cast<std::int32_t>(v));
    }
    why = std::string("bad ") + SaveTypeName(saveType) + " value";
    return std::nullopt;
}

// Checks an opened file and reads every entry. Writes nothing to an existing file.
OpenResult ReadStore(sqlite3* db, std::map<std::string, SaveValue>& entries, bool& fresh, std::string& why) {
    std::int64_t appId = 0, version = 0, objects = 0;
    int rc = QueryOne(db, "PRAGMA application_id", &appId);
    if (rc == SQLITE_OK) rc = QueryOne(db, "PRAGMA user_version", &version);
    if (rc == SQLITE_OK) rc = QueryOne(db, "SELECT count(*) FROM sqlite_master", &objects);
    if (rc != SQLITE_OK) {
        why = ErrorText(db, rc);
        return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
    }
    if (appId == 0 && version == 0 && objects == 0) { // a new (or 0-byte) file
        fresh = true;
        return OpenResult::Ok;
    }
    if (appId != kApplicationId) {
        why = "another program's database, application_id " + std::to_string(appId);
        return OpenResult::Damaged;
    }
    if (version != kSchemaVersion) {
        why = "unknown save layout " + std::to_string(version);
        return OpenResult::Damaged;
    }
    std::string check;
    rc = QueryOne(db, "PRAGMA quick_check", nullptr, &check);
    if (rc != SQLITE_OK || check != "ok") {
        why = rc != SQLITE_OK ? ErrorText(db, rc) : "integrity check: " + check;
        return rc == SQLITE_OK || IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
    }
    Stmt st;
    rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM entries", -1, &st.s, nullptr);
    if (rc != SQLITE_OK) {
        why = ErrorText(db, rc);
        return rc == SQLITE_ERROR || IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
    }
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        if (sqlite3_column_type(st.s, 0) != SQLITE_TEXT) {
            why = "a key that is not text";
            return OpenResult::Damaged;
        }
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
        std::string key(k, static_cast<std::size_t>(sqlite3_column_bytes(st.s, 0)));
        std::string rowWhy;
        auto value = DecodeRow(st.s, rowWhy);
        if (!value) {
            why = "entry '" + key + "': " + rowWhy;
            return OpenResult::Damaged;
        }
        entries[std::move(key)] = *value;
    }
    if (rc != SQLITE_DONE) {
        why = ErrorText(db, rc);
        entries.clear();
        return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
    }
    return OpenResult::Ok;
}

constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal"};

bool Exists(const std::string& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// Renames the damaged file and its side files to PATH.corrupt-<unix time>[-N]; returns the new name.
std::optional<std::string> MoveAside(const std::string& path, std::string& why) {
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const std::string base = path + ".corrupt-" + std::to_string(now);
    std::string target = base;
    for (int n = 1;; ++n) {
        bool taken = Exists(target);
        for (const char* side : kSideFiles)
            taken = taken || Exists(target + side);
        if (!taken) break;
        target = base + "-" + std::to_string(n);
    }
    std::error_code ec;
    fs::rename(path, target, ec);
    for (const char* side : kSideFiles)
        if (!ec && Exists(path + side)) fs::rename(path + side, target + side, ec);
    if (ec) {
        why = ec.message();
        return std::nullopt;
    }
    return target;
}

// Opens `path` as a save of ours, creating it when new. On Ok, `out` holds the open database.
OpenResult TryOpen(const std::string& path, SaveSync sync, Connection& out,
                   std::map<std::string, SaveValue>& entries, std::string& why) {
    int rc = sqlite3_open_v2(path.c_str(), &out.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        why = ErrorText(out.db, rc);
        return OpenResult::Failed;
    }
    // Until the file is known to be ours, closing must not checkpoint (rewrite) it.
    sqlite3_db_config(out.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (sqlite3_db_readonly(out.db, "main") == 1) {
        why = "the file is read-only";
        return OpenResult::Failed;
    }
    bool fresh = false;
    const OpenResult read = ReadStore(out.db, entries, fresh, why);
    if (read != OpenResult::Ok) return read;

    std::string mode;
    rc = QueryOne(out.db, "PRAGMA journal_mode=WAL", nullptr, &mode);
    if (rc == SQLITE_OK && mode != "wal") rc = SQLITE_CANTOPEN; // e.g. no shared memory on this file system
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(out.db,
                          sync == SaveSync::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL",
                          nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && fresh)
        rc = sqlite3_exec(out.db,
                          "BEGIN IMMEDIATE;"
                          "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
                          " WITHOUT ROWID;"
                          "PRAGMA application_id=1383026233;"
                          "PRAGMA user_version=1;"
                          "COMMIT;",
                          nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(out.db,
                                "INSERT OR REPLACE INTO entries (key, type, value) VALUES (?1, ?2, ?3)", -1,
                                SQLITE_PREPARE_PERSISTENT, &out.upsert, nullptr);
    if (rc != SQLITE_OK) {
        why = ErrorText(out.db, rc);
        return OpenResult::Failed;
    }
    static_assert(kApplicationId == 1383026233 && kSchemaVersion == 1, "keep the CREATE text in step");
    sqlite3_db_config(out.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return OpenResult::Ok;
}

} // namespace

// --- text helpers ---------------------------------------------------------------------------

const char* SaveTypeName(SaveType type) {
    switch (type) {
    case SaveType::Bool:
        return "bool";
    case SaveType::Int:
        return "int";
    case SaveType::Float:
        return "float";
    case SaveType::UnitType:
        return "UnitType";
    }
    return "?";
}

std::optional<SaveType> ParseSaveTypeName(const std::string& name) {
    for (SaveType t : {SaveType::Bool, SaveType::Int, SaveType::Float, SaveType::UnitType})
        if (name == SaveTypeName(t)) return t;
    return std::nullopt;
}

std::string SaveValueText(const SaveValue& value) {
    switch (value.type) {
    case SaveType::Bool:
        return value.intValue != 0 ? "true" : "false";
    case SaveType::Float:
        return FormatFloat(value.floatValue);
    case SaveType::Int:
    case SaveType::UnitType:
        break;
    }
    return std::to_string(value.intValue);
}

std::optional<SaveValue> ParseSaveValue(SaveType type, const std::string& text) {
    switch (type) {
    case SaveType::Bool:
        if (text == "true") return SaveValue::Bool(true);
        if (text == "false") return SaveValue::Bool(false);
        return std::nullopt;
    case SaveType::Int: {
        std::int32_t v = 0;
        if (ParseWhole(text, v)) return SaveValue::Int(v);
        return std::nullopt;
    }
    case SaveType::Float: {
        float v = 0.0f;
        if (ParseWhole(text, v)) return SaveValue::Float(v);
        return std::nullopt;
    }
    case SaveType::UnitType: {
        std::int32_t v = 0;
        if (ParseWhole(text, v) && IsUnitLevel(v)) return SaveValue::Unit(v);
        for (std::int32_t level = 0; level <= kMaxUnitLevel; ++level)
            if (text == kUnitNames[level]) return SaveValue::Unit(level);
        return std::nullopt;
    }
    }
    return std::nullopt;
}

// --- SaveStore ------------------------------------------------------------------------------

namespace {
template <typename T, typename Get>
T LoadAs(const std::map<std::string, SaveValue>& entries, const std::string& key, SaveType type, T fallback,
         Get get) {
    auto it = entries.find(key);
    return it != entries.end() && it->second.type == type ? get(it->second) : fallback;
}
} // namespace

bool SaveStore::LoadBool(const std::string& key, bool fallback) {
    return LoadAs(entries_, key, SaveType::Bool, fallback,
                  [](const SaveValue& v) { return v.intValue != 0; });
}

std::int32_t SaveStore::LoadInt(const std::string& key, std::int32_t fallback) {
    return LoadAs(entries_, key, SaveType::Int, fallback, [](const SaveValue& v) { return v.intValue; });
}

float SaveStore::LoadFloat(const std::string& key, float fallback) {
    return LoadAs(entries_, key, SaveType::Float, fallback, [](const SaveValue& v) { return v.floatValue; });
}

std::int32_t SaveStore::LoadUnitType(const std::string& key, std::int32_t fallback) {
    return LoadAs(entries_, key, SaveType::UnitType, fallback, [](const SaveValue& v) { return v.intValue; });
}

std::optional<SaveValue> SaveStore::Find(const std::string& key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
}

void SaveStore::Save(const std::string& key, const SaveValue& value) {
    const std::optional<SaveValue> v = Canonical(value);
    if (!v) {
        std::fprintf(stderr, "warning: save store: refused to save '%s': bad %s value %d\n", key.c_str(),
                     SaveTypeName(value.type), static_cast<int>(value.intValue));
        return;
    }
    auto it = entries_.find(key);
    if (it == entries_.end() || !SameValue(it->second, *v)) {
        entries_.insert_or_assign(key, *v);
        Write(key, *v);
    }
    if (onSave) onSave(key, *v);
}

// --- SqliteSaveStore ------------------------------------------------------------------------

struct SqliteSaveStore::Db : Connection {
    std::string path;
    bool warned = false; // a failing write is reported once
};

SqliteSaveStore::SqliteSaveStore(std::unique_ptr<Db> db) : db_(std::move(db)) {}

SqliteSaveStore::~SqliteSaveStore() = default;

std::unique_ptr<SqliteSaveStore> SqliteSaveStore::Open(const std::string& path, std::string& warning,
                                                       SaveSync sync) {
    warning.clear();
    const auto cannot = [&](const std::string& why) {
        warning = "save store: cannot create or open the save file " + path + ": " + why;
        return nullptr;
    };
    if (path.empty()) return cannot("no path");
    const fs::path parent = fs::path(path).parent_path();
    std::error_code ec;
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (ec) return cannot(ec.message());

    auto db = std::make_unique<Db>();
    db->path = path;
    std::map<std::string, SaveValue> entries;
    std::string why;
    OpenResult result = TryOpen(path, sync, *db, entries, why);
    if (result == OpenResult::Damaged) {
        db = std::make_unique<Db>(); // closes the damaged file without touching it
        db->path = path;
        entries.clear();
        std::string moveWhy;
        const std::optional<std::string> kept = MoveAside(path, moveWhy);
        if (!kept) return cannot("it is damaged (" + why + ") and could not be moved aside: " + moveWhy);
        std::string freshWhy;
        result = TryOpen(path, sync, *db, entries, freshWhy);
        if (result != OpenResult::Ok)
            return cannot(freshWhy + " (the damaged file was kept as " + *kept + ")");
        warning = "save store: " + path + " could not be read as a save (" + why + "); kept it as " + *kept +
                  " and started a new save";
    } else if (result == OpenResult::Failed) {
        return cannot(why);
    }
    std::unique_ptr<SqliteSaveStore> store(new SqliteSaveStore(std::move(db)));
    store->entries_ = std::move(entries);
    return store;
}

// A checkpoint copies the log into the file and can take milliseconds. Run at every scene
// change, it keeps the log short enough that SQLite's own (every 1000 pages, about 500 settings
// saves within one scene) rarely falls inside a frame; a short log also keeps commits cheap.
void SqliteSaveStore::Checkpoint() {
    sqlite3_wal_checkpoint_v2(db_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

void SqliteSaveStore::Write(const std::string& key, const SaveValue& value) {
    sqlite3_stmt* s = db_->upsert;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(s, 2, static_cast<int>(value.type));
    if (value.type != SaveType::Float)
        sqlite3_bind_int(s, 3, value.intValue);
    else if (std::isnan(value.floatValue))
        sqlite3_bind_null(s, 3); // SQLite has no NaN; NULL reads back as one
    else
        sqlite3_bind_double(s, 3, value.floatValue);
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);

    std::string why;
    if (rc != SQLITE_DONE) {
        why = ErrorText(db_->db, rc);
    } else {
        int moved = 0;
        if (sqlite3_file_control(db_->db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved)
            why = "the file was removed or moved";
    }
    if (!why.empty() && !db_->warned) {
        db_->warned = true;
        std::fprintf(stderr,
                     "warning: save store: could not write '%s' to %s (%s); saves are kept in memory only"
                     " (reported once)\n",
                     key.c_str(), db_->path.c_str(), why.c_str());
    }
}

} // namespace Platform
