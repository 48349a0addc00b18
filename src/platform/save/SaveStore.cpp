#include "platform/save/SaveStore.h"

#include "platform/core/Text.h"
#include "platform/save/SaveFileCheck.h"

#include <sqlite3.h>

#include <bit>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#ifndef __EMSCRIPTEN__
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace Platform {

namespace {

namespace fs = std::filesystem;

// PRAGMA application_id of our save files: "RoN9" in ASCII.
constexpr std::int32_t kApplicationId = 0x526F4E39;
// PRAGMA user_version: the layout of the one table below.
constexpr int kSchemaVersion = 1;
// The one table of a save, exactly as it is created.
constexpr const char* kCreateEntries =
    "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";
// More skipped entries than this are summed up in one line.
constexpr std::size_t kMaxSkipWarnings = 10;

std::map<SaveType, SaveEnumInfo>& EnumRegistry() {
    static std::map<SaveType, SaveEnumInfo> registry;
    return registry;
}

bool InTypeRange(SaveType type, std::int64_t v) {
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return false;
    const SaveEnumInfo* info = SaveStore::FindEnum(type);
    return !info || info->Contains(v);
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
        if (!InTypeRange(v.type, v.intValue)) return std::nullopt;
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

// Our own text that may carry bytes from a file (SQLite's reports), safe inside one line.
std::string Printable(const std::string& text) {
    return EscapeForMessage(text, std::string::npos);
}

std::string WithArticle(SaveType type) {
    return std::string(type == SaveType::Int ? "an " : "a ") + SaveTypeName(type);
}

std::string Quoted(const std::string& key) {
    return "'" + EscapeForMessage(key) + "'";
}

// --- the lock -------------------------------------------------------------------------------

constexpr const char* kLockSuffix = ".lock";

} // namespace

// An exclusive lock on PATH.lock, held while the store lives. The file stays when the lock goes:
// removing it could let a third game lock a new file while the second still holds the old one.
// Where no lock can be had (a read-only folder, a file system without locks, the web build) the
// store goes on without one.
SqliteSaveStore::SaveFileLock SqliteSaveStore::SaveFileLock::Take(const std::string& path) {
    SaveFileLock lock;
#ifndef __EMSCRIPTEN__
    const std::string name = path + kLockSuffix;
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return lock;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        lock.fd_ = fd;
        return lock;
    }
    lock.heldElsewhere = errno == EWOULDBLOCK;
    ::close(fd);
#else
    (void)path;
#endif
    return lock;
}

SqliteSaveStore::SaveFileLock& SqliteSaveStore::SaveFileLock::operator=(SaveFileLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
        heldElsewhere = other.heldElsewhere;
    }
    return *this;
}

void SqliteSaveStore::SaveFileLock::Release() {
#ifndef __EMSCRIPTEN__
    if (fd_ >= 0) ::close(fd_); // closing the file ends the lock
#endif
    fd_ = -1;
}

namespace {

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
enum class Access { Write, ReadOnly, Immutable };

struct Connection {
    sqlite3* db = nullptr;
    // Prepared once, reused by every commit.
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Close(); }
    void Close() {
        for (sqlite3_stmt* s : {upsert, begin, commit, rollback})
            sqlite3_finalize(s);
        upsert = begin = commit = rollback = nullptr;
        sqlite3_close_v2(db);
        db = nullptr;
    }
};

// What an open read from the file.
struct Contents {
    std::map<std::string, SaveValue> entries;
    std::set<std::string> unreadable; // keys of skipped entries
    std::vector<std::string> skipped; // one line per skipped entry
    std::size_t skippedCount = 0;
    bool fresh = false;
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

// SQLite's integrity report, which may span several rows of several lines, as one line.
int QuickCheck(sqlite3* db, std::string& report) {
    Stmt st;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(3)", -1, &st.s, nullptr);
    if (rc != SQLITE_OK) return rc;
    report.clear();
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
        std::string row = t ? t : "";
        for (char& c : row)
            if (c == '\n' || c == '\r' || c == '\t') c = ' ';
        report += (report.empty() ? "" : "; ") + row;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

const char* StorageName(int storage) {
    switch (storage) {
    case SQLITE_INTEGER:
        return "an integer";
    case SQLITE_FLOAT:
        return "a real";
    case SQLITE_TEXT:
        return "text";
    case SQLITE_BLOB:
        return "a blob";
    default:
        return "null";
    }
}

// Decodes one stored row; empty, with the reason, when it is not a value of ours.
std::optional<SaveValue> DecodeRow(sqlite3_stmt* s, std::string& why) {
    if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) {
        why = std::string("its type is ") + StorageName(sqlite3_column_type(s, 1)) + ", not a type number";
        return std::nullopt;
    }
    const std::int64_t type = sqlite3_column_int64(s, 1);
    if (type < 0 || type > 3) {
        why = "unknown value type " + std::to_string(type);
        return std::nullopt;
    }
    const auto saveType = static_cast<SaveType>(type);
    const int storage = sqlite3_column_type(s, 2);
    const std::string typeName = SaveTypeName(saveType);
    if (saveType == SaveType::Float) {
        if (storage == SQLITE_NULL) return SaveValue::Float(std::numeric_limits<float>::quiet_NaN());
        if (storage == SQLITE_FLOAT) {
            const double v = sqlite3_column_double(s, 2);
            if (std::isinf(v) || std::abs(v) <= std::numeric_limits<float>::max())
                return SaveValue::Float(static_cast<float>(v));
            char text[40];
            std::snprintf(text, sizeof text, "%g", v);
            why = std::string("float value ") + text + " is out of the float range";
            return std::nullopt;
        }
    } else if (storage == SQLITE_INTEGER) {
        const std::int64_t v = sqlite3_column_int64(s, 2);
        const bool inRange = saveType == SaveType::Bool ? (v == 0 || v == 1) : InTypeRange(saveType, v);
        if (inRange) {
            const auto v32 = static_cast<std::int32_t>(v);
            switch (saveType) {
            case SaveType::Bool:
                return SaveValue::Bool(v32 != 0);
            case SaveType::UnitType:
                return SaveValue::Unit(v32);
            default:
                return SaveValue::Int(v32);
            }
        }
        why = typeName + " value " + std::to_string(v) + " is out of its range";
        return std::nullopt;
    }
    why = WithArticle(saveType) + " stored as " + StorageName(storage);
    return std::nullopt;
}

// Checks an opened file and reads every entry. Writes nothing to an existing file.
OpenResult ReadStore(sqlite3* db, Contents& contents, std::string& why) {
    std::int64_t appId = 0, version = 0, objects = 0;
    int rc = QueryOne(db, "PRAGMA application_id", &appId);
    if (rc == SQLITE_OK) rc = QueryOne(db, "PRAGMA user_version", &version);
    if (rc == SQLITE_OK) rc = QueryOne(db, "SELECT count(*) FROM sqlite_master", &objects);
    if (rc != SQLITE_OK) {
        why = ErrorText(db, rc);
        return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
    }
    if (appId == 0 && version == 0 && objects == 0) { // a new (or 0-byte) file
        contents.fresh = true;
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
    // Only our own table: a trigger, a view, an index or another table of someone else's would
    // run, or be read, with the game's saves.
    std::string others, table;
    rc = QueryOne(db,
                  "SELECT group_concat(type || ' ' || name, ', ') FROM sqlite_master"
                  " WHERE NOT (type = 'table' AND name = 'entries')",
                  nullptr, &others);
    if (rc == SQLITE_OK)
        rc = QueryOne(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'entries'", nullptr,
                      &table);
    if (rc == SQLITE_OK && !others.empty()) {
        why = "it holds more than the save's table: " + QuoteForMessage(others);
        return OpenResult::Damaged;
    }
    if (rc == SQLITE_OK && table != kCreateEntries) {
        why = "its table is not the save's: " + QuoteForMessage(table);
        return OpenResult::Damaged;
    }
    std::string check;
    rc = QuickCheck(db, check);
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
    auto skip = [&contents](const std::string& key, const std::string& rowWhy) {
        contents.unreadable.insert(key);
        if (++contents.skippedCount <= kMaxSkipWarnings)
            contents.skipped.push_back("save store: skipped the entry " + Quoted(key) + ": " + rowWhy);
    };
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        const int keyStorage = sqlite3_column_type(st.s, 0);
        const auto* k = static_cast<const char*>(sqlite3_column_blob(st.s, 0));
        std::string key(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(st.s, 0)));
        if (keyStorage != SQLITE_TEXT) {
            skip(key, std::string("its key is ") + StorageName(keyStorage) + ", not text");
            continue;
        }
        std::string rowWhy;
        if (auto value = DecodeRow(st.s, rowWhy))
            contents.entries[std::move(key)] = *value;
        else
            skip(key, rowWhy);
    }
    if (contents.skippedCount > kMaxSkipWarnings)
        contents.skipped.push_back("save store: skipped " +
                                   std::to_string(contents.skippedCount - kMaxSkipWarnings) +
                                   " more entries that are not values of ours");
    if (rc != SQLITE_DONE) {
        why = ErrorText(db, rc);
        return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
    }
    return OpenResult::Ok;
}

constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal"};

bool Exists(const std::string& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// A free name PATH.corrupt-<unix time>[-N], free with every side-file suffix too.
std::string CorruptName(const std::string& path) {
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const std::string base = path + ".corrupt-" + std::to_string(now);
    std::string target = base;
    for (int n = 1;; ++n) {
        bool taken = Exists(target);
        for (const char* side : kSideFiles)
            taken = taken || Exists(target + side);
        if (!taken) return target;
        target = base + "-" + std::to_string(n);
    }
}

// Renames the damaged file and its side files to a corrupt name; returns the new name.
std::optional<std::string> MoveAside(const std::string& path, std::string& why) {
    const std::string target = CorruptName(path);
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

// Copies the file and its log to a corrupt name, leaving both in place; returns the new name.
std::optional<std::string> CopyAside(const std::string& path, std::string& why) {
    const std::string target = CorruptName(path);
    std::error_code ec;
    if (Exists(path)) fs::copy_file(path, target, ec);
    if (!ec) fs::copy_file(path + "-wal", target + "-wal", ec);
    if (ec) {
        why = ec.message();
        fs::remove(target, ec);
        fs::remove(target + "-wal", ec);
        return std::nullopt;
    }
    return target;
}

// "file:" URI of a path with every byte that could mean something in a URI escaped.
std::string FileUri(const std::string& path, const char* query) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    const std::string text = ec ? path : absolute.lexically_normal().string();
    std::string uri = "file://";
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        }
    }
    return uri + "?" + query;
}

// Replaces SQLite's automatic checkpoint (every 1000 log frames) with one that also truncates the
// log, so that a new generation of the log never writes over an old one: a kill can then cut
// only the log's last frame short, and any other frame that fails its checks is damage
// (SaveFileCheck relies on this).
int TruncatingCheckpoint(void*, sqlite3* db, const char* name, int frames) {
    if (frames >= 1000) sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    return SQLITE_OK;
}

int Prepare(sqlite3* db, const char* sql, sqlite3_stmt** out) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
}

// Opens `path` as a save of ours. With Access::Write it is created when new and made ready for
// commits; the other two only read it (Immutable also ignores the log, so it is used only when
// there is no log to read).
OpenResult TryOpen(const std::string& path, Access access, SaveSync sync, Connection& out, Contents& contents,
                   std::string& why) {
    int rc = SQLITE_OK;
    switch (access) {
    case Access::Write:
        rc = sqlite3_open_v2(path.c_str(), &out.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        break;
    case Access::ReadOnly:
        rc = sqlite3_open_v2(path.c_str(), &out.db, SQLITE_OPEN_READONLY, nullptr);
        break;
    case Access::Immutable:
        rc = sqlite3_open_v2(FileUri(path, "immutable=1").c_str(), &out.db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        break;
    }
    if (rc != SQLITE_OK) {
        why = ErrorText(out.db, rc);
        return OpenResult::Failed;
    }
    // Until the file is known to be ours, closing must not checkpoint (rewrite) it.
    sqlite3_db_config(out.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // A file from outside cannot change what SQL does: no writes to the schema or to raw pages,
    // and no function with side effects runs from the schema.
    sqlite3_db_config(out.db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(out.db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    if (access == Access::Write && sqlite3_db_readonly(out.db, "main") == 1) {
        why = "the file is read-only";
        return OpenResult::Failed;
    }
    const OpenResult read = ReadStore(out.db, contents, why);
    if (read != OpenResult::Ok || access != Access::Write) return read;

    std::string mode;
    rc = QueryOne(out.db, "PRAGMA journal_mode=WAL", nullptr, &mode);
    if (rc == SQLITE_OK && mode != "wal") rc = SQLITE_CANTOPEN; // e.g. no shared memory on this file system
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(out.db,
                          sync == SaveSync::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL",
                          nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && contents.fresh)
        rc = sqlite3_exec(out.db,
                          (std::string("BEGIN IMMEDIATE;") + kCreateEntries +
                           ";PRAGMA application_id=1383026233;PRAGMA user_version=1;COMMIT;")
                              .c_str(),
                          nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = Prepare(out.db, "INSERT OR REPLACE INTO entries (key, type, value) VALUES (?1, ?2, ?3)",
                     &out.upsert);
    if (rc == SQLITE_OK) rc = Prepare(out.db, "BEGIN IMMEDIATE", &out.begin);
    if (rc == SQLITE_OK) rc = Prepare(out.db, "COMMIT", &out.commit);
    if (rc == SQLITE_OK) rc = Prepare(out.db, "ROLLBACK", &out.rollback);
    if (rc == SQLITE_OK) sqlite3_wal_hook(out.db, TruncatingCheckpoint, nullptr);
    if (rc != SQLITE_OK) {
        why = ErrorText(out.db, rc);
        if (contents.fresh && sqlite3_get_autocommit(out.db) == 0)
            sqlite3_exec(out.db, "ROLLBACK", nullptr, nullptr, nullptr);
        return OpenResult::Failed;
    }
    static_assert(kApplicationId == 1383026233 && kSchemaVersion == 1, "keep the CREATE text in step");
    sqlite3_db_config(out.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return OpenResult::Ok;
}

const char* KindOf(const fs::file_status& st) {
    switch (st.type()) {
    case fs::file_type::directory:
        return "a directory";
    case fs::file_type::fifo:
        return "a pipe";
    case fs::file_type::socket:
        return "a socket";
    case fs::file_type::character:
    case fs::file_type::block:
        return "a device";
    default:
        return "not a regular file";
    }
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
        if (ParseWhole(text, v)) {
            if (InTypeRange(type, v)) return SaveValue::Unit(v);
            return std::nullopt;
        }
        if (const SaveEnumInfo* info = SaveStore::FindEnum(type))
            for (std::size_t i = 0; i < info->names.size(); ++i)
                if (text == info->names[i])
                    return SaveValue::Unit(info->first + static_cast<std::int32_t>(i));
        return std::nullopt;
    }
    }
    return std::nullopt;
}

// --- SaveStore ------------------------------------------------------------------------------

void SaveStore::RegisterEnum(SaveType type, SaveEnumInfo info) {
    EnumRegistry()[type] = std::move(info);
}

void SaveStore::ForgetEnum(SaveType type) {
    EnumRegistry().erase(type);
}

const SaveEnumInfo* SaveStore::FindEnum(SaveType type) {
    const auto& registry = EnumRegistry();
    auto it = registry.find(type);
    return it == registry.end() ? nullptr : &it->second;
}

void SaveStore::Warn(const std::string& line) const {
    if (onWarning)
        onWarning(line);
    else
        std::fprintf(stderr, "warning: %s\n", line.c_str());
}

const SaveKeyRule* SaveKeyTable::Find(const std::string& key) const {
    auto it = rules_.find(key);
    return it == rules_.end() ? nullptr : &it->second;
}

namespace {
std::string NumberText(SaveType type, double v) {
    if (type == SaveType::Float) return FormatFloat(static_cast<float>(v));
    return std::to_string(static_cast<std::int64_t>(v));
}
} // namespace

std::string SaveKeyTable::Problem(const std::string& key, const SaveValue& value) const {
    const SaveKeyRule* rule = Find(key);
    if (!rule) return "is not a key of the game";
    if (value.type != rule->type)
        return "holds " + WithArticle(value.type) + ", not " + WithArticle(rule->type);
    if (value.type == SaveType::Bool) return {};
    const double v = value.type == SaveType::Float ? double(value.floatValue) : double(value.intValue);
    // Written so that NaN fails too.
    const bool inRange = v >= rule->min && v <= rule->max;
    if (inRange && (!rule->wholeNumbers || std::floor(v) == v)) return {};
    return "holds " + SaveValueText(value) + ", outside " + (rule->wholeNumbers ? "the whole numbers " : "") +
           NumberText(rule->type, rule->min) + " to " + NumberText(rule->type, rule->max);
}

const SaveValue* SaveStore::Usable(const std::string& key, SaveType type) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    const SaveValue& value = it->second;
    std::string why;
    if (value.type != type)
        why = "holds " + WithArticle(value.type) + ", not " + WithArticle(type);
    else if (keyTable_.Find(key))
        why = keyTable_.Problem(key, value);
    if (why.empty()) return &value;
    if (mismatchWarned_.insert(key).second)
        Warn("save store: " + Quoted(key) + " " + why +
             "; the default is used and the entry is left as it is");
    return nullptr;
}

bool SaveStore::LoadBool(const std::string& key, bool fallback) {
    const SaveValue* v = Usable(key, SaveType::Bool);
    return v ? v->intValue != 0 : fallback;
}

std::int32_t SaveStore::LoadInt(const std::string& key, std::int32_t fallback) {
    const SaveValue* v = Usable(key, SaveType::Int);
    return v ? v->intValue : fallback;
}

float SaveStore::LoadFloat(const std::string& key, float fallback) {
    const SaveValue* v = Usable(key, SaveType::Float);
    return v ? v->floatValue : fallback;
}

std::int32_t SaveStore::LoadUnitType(const std::string& key, std::int32_t fallback) {
    const SaveValue* v = Usable(key, SaveType::UnitType);
    return v ? v->intValue : fallback;
}

std::optional<SaveValue> SaveStore::Find(const std::string& key) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
}

bool SaveStore::HoldsUnusable(const std::string& key, SaveType type) const {
    if (unreadable_.contains(key)) return true;
    auto it = entries_.find(key);
    if (it == entries_.end()) return false;
    return it->second.type != type || (keyTable_.Find(key) && !keyTable_.Allows(key, it->second));
}

void SaveStore::Save(const std::string& key, const SaveValue& value) {
    const std::optional<SaveValue> v = Canonical(value);
    if (!v) {
        Warn("save store: refused to save " + Quoted(key) + ": bad " + SaveTypeName(value.type) + " value " +
             std::to_string(value.intValue));
        return;
    }
    unreadable_.erase(key);
    mismatchWarned_.erase(key); // a new value: warned about anew should it be unusable
    auto it = entries_.find(key);
    if (it == entries_.end() || !SameValue(it->second, *v)) {
        entries_.insert_or_assign(key, *v);
        pending_.insert_or_assign(key, *v);
    }
    // Heard before it is committed: a trace that a kill cuts short never lacks a save that
    // reached the disk.
    if (onSave) onSave(key, *v);
    if (groupDepth_ == 0) Flush();
}

void SaveStore::Flush() {
    if (pending_.empty()) return;
    if (commitProbe) commitProbe(SaveCommitPoint::Before);
    if (Commit(pending_)) pending_.clear();
    if (commitProbe) commitProbe(SaveCommitPoint::After);
}

// --- SqliteSaveStore ------------------------------------------------------------------------

struct SqliteSaveStore::Db : Connection {
    std::string path;
    bool failing = false; // the last commit failed
    bool warned = false;  // a failing commit is reported once
};

SqliteSaveStore::SqliteSaveStore(std::unique_ptr<Db> db) : db_(std::move(db)) {}

SqliteSaveStore::~SqliteSaveStore() = default;

std::unique_ptr<SqliteSaveStore> SqliteSaveStore::Open(const std::string& path,
                                                       std::vector<std::string>& warnings, SaveSync sync,
                                                       bool* inUse) {
    if (inUse) *inUse = false;
    warnings.clear();
    const std::string shown = EscapeForMessage(path);
    const auto cannot = [&](const std::string& why) {
        warnings.push_back("save store: cannot open or create the save file " + shown + ": " + why);
        return nullptr;
    };
    if (path.empty()) return cannot("no path");
    std::error_code ec;
    // SQLite would make its side files beside a directory, a pipe or a device; never go there.
    const fs::file_status status = fs::status(path, ec);
    if (!ec && fs::exists(status) && !fs::is_regular_file(status))
        return cannot(std::string("it is ") + KindOf(status) + ", not a file");
    const fs::path parent = fs::path(path).parent_path();
    ec.clear(); // a missing file is no failure here
    if (!parent.empty()) fs::create_directories(parent, ec);
    if (ec) return cannot(ec.message());
    // One game on one save: nothing is read, moved or written while another game holds it.
    SaveFileLock lock = SaveFileLock::Take(path);
    if (lock.heldElsewhere) {
        if (inUse) *inUse = true;
        warnings.push_back("save store: the save file " + shown + " is in use by another game (it holds " +
                           EscapeForMessage(path + kLockSuffix) + ")");
        return nullptr;
    }
    // A file of no bytes is no save of ours (a new save gets its table at once), unless its log
    // holds the saves that were not yet copied into it.
    const bool emptyFile = fs::is_regular_file(status) && fs::file_size(path, ec) == 0 && !ec;

    auto db = std::make_unique<Db>();
    db->path = path;
    Contents contents;
    std::string why;
    const SaveFileCheck check = CheckSaveFiles(path);
    std::optional<std::string> logCopy; // where a damaged log was copied, with its file
    std::string copyWhy;                // why it could not be
    OpenResult result = OpenResult::Damaged;
    if (!check.mainDamage.empty()) {
        why = check.mainDamage;
    } else if (emptyFile && check.intactFrames == 0) {
        why = "the file is empty (0 bytes)";
    } else {
        if (!check.logDamage.empty()) logCopy = CopyAside(path, copyWhy);
        result = TryOpen(path, Access::Write, sync, *db, contents, why);
    }

    if (result == OpenResult::Damaged) { // keep the whole set aside and start anew
        db = std::make_unique<Db>();     // closes the damaged file without touching it
        db->path = path;
        contents = {};
        if (logCopy) { // the log goes aside with its file below: the copy is not needed
            fs::remove(*logCopy, ec);
            fs::remove(*logCopy + "-wal", ec);
        }
        std::string moveWhy;
        const std::optional<std::string> kept = MoveAside(path, moveWhy);
        if (!kept)
            return cannot("it is damaged (" + Printable(why) + ") and could not be moved aside: " + moveWhy);
        std::string freshWhy;
        if (TryOpen(path, Access::Write, sync, *db, contents, freshWhy) != OpenResult::Ok)
            return cannot(freshWhy + " (the damaged file was kept as " + EscapeForMessage(*kept) + ")");
        warnings.push_back("save store: " + shown + " could not be read as a save (" + Printable(why) +
                           "); kept it as " + EscapeForMessage(*kept) + " and started a new save");
    } else {
        if (result == OpenResult::Failed) { // cannot write: read what is there, keep saves in memory
            const std::string writeWhy = why;
            contents = {};
            db->Close();
            result = TryOpen(path, Access::ReadOnly, sync, *db, contents, why);
            std::error_code sizeEc;
            const bool noLog = !Exists(path + "-wal") || fs::file_size(path + "-wal", sizeEc) == 0;
            if (result == OpenResult::Failed && noLog) { // no log to miss: read the file as it is
                contents = {};
                db->Close();
                result = TryOpen(path, Access::Immutable, sync, *db, contents, why);
            }
            db->Close();
            if (result == OpenResult::Damaged)
                return cannot("it is damaged (" + Printable(why) +
                              ") and cannot be written, so it was left as it is");
            if (result != OpenResult::Ok) return cannot(writeWhy);
            warnings.push_back("save store: " + shown + " cannot be written (" + writeWhy +
                               "): the saved progress is loaded, but progress from now on will not be kept");
        }
        if (!check.logDamage.empty() && logCopy) {
            // Fold the intact commits into the file and drop the damaged rest of the log, so that
            // the next launch does not find the same damage again.
            if (db->db)
                sqlite3_wal_checkpoint_v2(db->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
            warnings.push_back("save store: the log of " + shown + " fails its checks (" + check.logDamage +
                               "); kept it as " + EscapeForMessage(*logCopy) +
                               "-wal and loaded the saves from before the damage");
        } else if (!check.logDamage.empty()) {
            warnings.push_back("save store: the log of " + shown + " fails its checks (" + check.logDamage +
                               ") and could not be copied aside (" + copyWhy +
                               "); loaded the saves from before the damage");
        }
    }
    for (std::string& line : contents.skipped)
        warnings.push_back(std::move(line));

    std::unique_ptr<SqliteSaveStore> store(new SqliteSaveStore(std::move(db)));
    store->lock_ = std::move(lock);
    store->entries_ = std::move(contents.entries);
    store->unreadable_ = std::move(contents.unreadable);
    return store;
}

// A checkpoint copies the log into the file and can take milliseconds. Run at every scene
// change, it keeps the log short enough that the automatic one (every 1000 frames) rarely falls
// inside a frame; a short log also keeps commits cheap. It truncates the log: see
// TruncatingCheckpoint.
void SqliteSaveStore::Checkpoint() {
    if (db_->db) sqlite3_wal_checkpoint_v2(db_->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

bool SqliteSaveStore::KeepsSaves() const {
    return db_->db && !db_->failing;
}

bool SqliteSaveStore::Commit(const std::map<std::string, SaveValue>& writes) {
    if (!db_->db) return false; // read-only: said once at open
    sqlite3* db = db_->db;
    std::string why;
    int rc = sqlite3_step(db_->begin);
    sqlite3_reset(db_->begin);
    for (auto it = writes.begin(); rc == SQLITE_DONE && it != writes.end(); ++it) {
        const auto& [key, value] = *it;
        sqlite3_stmt* s = db_->upsert;
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(s, 2, static_cast<int>(value.type));
        if (value.type != SaveType::Float)
            sqlite3_bind_int(s, 3, value.intValue);
        else if (std::isnan(value.floatValue))
            sqlite3_bind_null(s, 3); // SQLite has no NaN; NULL reads back as one
        else
            sqlite3_bind_double(s, 3, value.floatValue);
        rc = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    if (rc == SQLITE_DONE) {
        rc = sqlite3_step(db_->commit);
        sqlite3_reset(db_->commit);
    }
    if (rc != SQLITE_DONE) {
        why = ErrorText(db, rc);
        if (sqlite3_get_autocommit(db) == 0) { // the earlier state stays whole
            sqlite3_step(db_->rollback);
            sqlite3_reset(db_->rollback);
        }
    } else {
        int moved = 0;
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved)
            why = "the file was removed or moved";
    }
    db_->failing = !why.empty();
    if (db_->failing && !db_->warned) {
        db_->warned = true;
        Warn("save store: could not write " + std::to_string(writes.size()) + " save(s) to " +
             EscapeForMessage(db_->path) + " (" + why +
             "); they are kept in memory and tried again with every later save (reported once)");
    }
    return !db_->failing;
}

} // namespace Platform
