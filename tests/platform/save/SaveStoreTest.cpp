#include "platform/save/SaveStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;
using namespace Platform;

namespace {

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs constant SQL on a file with a plain SQLite connection (to build or inspect files).
void Sql(const fs::path& p, const std::string& sql, bool keepWal = false) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    if (keepWal) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

std::int64_t SqlCount(const fs::path& p, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(p.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    std::int64_t n = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return n;
}

bool Same(const SaveValue& a, const SaveValue& b) {
    return a.type == b.type && a.intValue == b.intValue &&
           std::bit_cast<std::uint32_t>(a.floatValue) == std::bit_cast<std::uint32_t>(b.floatValue);
}

class SaveStoreFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir_ = fs::temp_directory_path() /
               ("ranks-savestore-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        fs::create_directories(dir_);
        path_ = (dir_ / "sub" / "save.db").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::unique_ptr<SqliteSaveStore> Open(std::string* warningOut = nullptr) {
        std::string warning;
        auto store = SqliteSaveStore::Open(path_, warning);
        if (warningOut)
            *warningOut = warning;
        else
            EXPECT_EQ(warning, "");
        return store;
    }

    // The kept damaged files (without their side files).
    std::vector<fs::path> CorruptFiles() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(fs::path(path_).parent_path())) {
            const std::string name = e.path().filename().string();
            if (name.starts_with("save.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
                out.push_back(e.path());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir_;
    std::string path_;
};

struct Entry {
    std::string key;
    SaveValue value;
};

const std::vector<Entry>& EveryType() {
    static const std::vector<Entry> entries = {
        {"isFirtLoad", SaveValue::Bool(true)},
        {"isOffVibration", SaveValue::Bool(false)},
        {"ammountMoney", SaveValue::Int(1500)},
        {"intMin", SaveValue::Int(std::numeric_limits<std::int32_t>::min())},
        {"intMax", SaveValue::Int(std::numeric_limits<std::int32_t>::max())},
        {"sensetivety", SaveValue::Float(0.1f)},
        {"floatOne", SaveValue::Float(1.0f)},
        {"floatNegZero", SaveValue::Float(-0.0f)},
        {"floatMax", SaveValue::Float(std::numeric_limits<float>::max())},
        {"floatTiny", SaveValue::Float(std::numeric_limits<float>::denorm_min())},
        {"floatInf", SaveValue::Float(-std::numeric_limits<float>::infinity())},
        {"i.unitType0", SaveValue::Unit(0)},
        {"i.unitType12", SaveValue::Unit(9)},
    };
    return entries;
}

} // namespace

TEST_F(SaveStoreFile, EveryTypeRoundTripsAcrossReopen) {
    {
        auto store = Open();
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->Entries().empty());
        for (const auto& e : EveryType())
            store->Save(e.key, e.value);
        store->SaveFloat("nan", std::numeric_limits<float>::quiet_NaN());
    }
    auto store = Open();
    ASSERT_TRUE(store);
    ASSERT_EQ(store->Entries().size(), EveryType().size() + 1);
    for (const auto& e : EveryType()) {
        auto found = store->Find(e.key);
        ASSERT_TRUE(found) << e.key;
        EXPECT_TRUE(Same(*found, e.value)) << e.key << " " << SaveValueText(*found);
    }
    EXPECT_TRUE(std::isnan(store->LoadFloat("nan", 0.0f)));
    EXPECT_TRUE(store->LoadBool("isFirtLoad", false));
    EXPECT_EQ(store->LoadInt("ammountMoney", 0), 1500);
    EXPECT_EQ(store->LoadFloat("sensetivety", 0.0f), 0.1f);
    EXPECT_EQ(store->LoadUnitType("i.unitType12", 0), 9);
    EXPECT_TRUE(fs::exists(path_ + "-wal")); // open in WAL mode
}

TEST(SaveStore, DefaultForMissingKeyAndForAnotherType) {
    MemorySaveStore store;
    EXPECT_EQ(store.LoadInt("missing", 7), 7);
    EXPECT_TRUE(store.LoadBool("missing", true));
    store.SaveFloat("k", 1.5f);
    EXPECT_EQ(store.LoadInt("k", 3), 3);
    EXPECT_TRUE(store.LoadBool("k", true));
    EXPECT_EQ(store.LoadUnitType("k", 4), 4);
    EXPECT_EQ(store.LoadFloat("k", 0.0f), 1.5f);
    store.SaveInt("u", 2);
    EXPECT_EQ(store.LoadUnitType("u", 5), 5); // an int is not a UnitType
    EXPECT_EQ(store.Find("u")->type, SaveType::Int);
}

namespace {
class CountingStore final : public SaveStore {
public:
    int writes = 0;

protected:
    void Write(const std::string&, const SaveValue&) override { ++writes; }
};
} // namespace

TEST(SaveStore, EqualValueSkipsTheWriteButStillCallsOnSave) {
    CountingStore store;
    std::vector<std::string> trace;
    store.onSave = [&](const std::string& k, const SaveValue& v) {
        trace.push_back(k + " " + SaveTypeName(v.type) + " " + SaveValueText(v));
    };
    store.SaveInt("a", 1);
    store.SaveInt("a", 1);     // same: skipped
    store.SaveBool("a", true); // same number, other type: written
    store.SaveFloat("f", 0.0f);
    store.SaveFloat("f", -0.0f); // other bits: written
    store.SaveFloat("f", -0.0f);
    store.SaveUnitType("u", 10); // out of range: refused, not traced
    EXPECT_EQ(store.writes, 4);
    EXPECT_EQ(trace, (std::vector<std::string>{"a int 1", "a int 1", "a bool true", "f float 0", "f float -0",
                                               "f float -0"}));
    EXPECT_FALSE(store.Find("u"));
}

TEST_F(SaveStoreFile, EqualValueDoesNotTouchTheFile) {
    auto store = Open();
    ASSERT_TRUE(store);
    int saves = 0;
    store->onSave = [&](const std::string&, const SaveValue&) { ++saves; };
    store->SaveFloat("sensetivety", 0.5f);
    const auto walSize = fs::file_size(path_ + "-wal");
    store->SaveFloat("sensetivety", 0.5f);
    EXPECT_EQ(fs::file_size(path_ + "-wal"), walSize);
    store->SaveFloat("sensetivety", 0.75f);
    EXPECT_GT(fs::file_size(path_ + "-wal"), walSize);
    EXPECT_EQ(saves, 3);
}

TEST_F(SaveStoreFile, KeysAreStoredVerbatim) {
    const std::vector<std::string> keys = {"'; DROP TABLE entries; --",
                                           "Robert'); DELETE FROM entries WHERE ('1'='1",
                                           "\"quoted\" and 'single'",
                                           "?1 :name @x $y",
                                           "",
                                           "line\nbreak",
                                           std::string("nul\0inside", 10),
                                           "ключ"};
    {
        auto store = Open();
        ASSERT_TRUE(store);
        for (std::size_t i = 0; i < keys.size(); ++i)
            store->SaveInt(keys[i], static_cast<int>(i));
    }
    EXPECT_EQ(SqlCount(path_, "SELECT count(*) FROM entries"), static_cast<std::int64_t>(keys.size()));
    auto store = Open();
    ASSERT_TRUE(store);
    ASSERT_EQ(store->Entries().size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(store->LoadInt(keys[i], -1), static_cast<int>(i));
}

namespace {
struct Damage {
    const char* name;
    // Makes the damaged file at `path` (its folder exists).
    std::function<void(const std::string& path)> make;
};

void MakeOurStore(const std::string& path) {
    std::string warning;
    auto store = SqliteSaveStore::Open(path, warning);
    ASSERT_TRUE(store);
    for (int i = 0; i < 300; ++i)
        store->SaveInt("key" + std::to_string(i), i); // several pages
}

const std::vector<Damage>& Damages() {
    static const std::vector<Damage> damages = {
        {"garbage bytes",
         [](const std::string& p) {
             std::string bytes;
             for (int i = 0; i < 5000; ++i)
                 bytes += static_cast<char>((i * 7919) % 251);
             WriteBytes(p, bytes);
         }},
        {"header only",
         [](const std::string& p) {
             MakeOurStore(p);
             WriteBytes(p, ReadBytes(p).substr(0, 60));
         }},
        {"truncated database",
         [](const std::string& p) {
             MakeOurStore(p);
             const std::string bytes = ReadBytes(p);
             WriteBytes(p, bytes.substr(0, bytes.size() / 2));
         }},
        {"another program's database",
         [](const std::string& p) {
             Sql(p, "CREATE TABLE entries (key TEXT PRIMARY KEY, type INTEGER, value);"
                    "INSERT INTO entries VALUES ('theirs', 1, 42);");
         }},
        {"another program's database with a WAL",
         [](const std::string& p) {
             Sql(p,
                 "PRAGMA journal_mode=WAL; CREATE TABLE notes (t TEXT);"
                 "INSERT INTO notes VALUES ('keep me');",
                 true);
             ASSERT_TRUE(fs::exists(p + "-wal"));
         }},
        {"a row of unknown type",
         [](const std::string& p) {
             MakeOurStore(p);
             Sql(p, "UPDATE entries SET type = 7 WHERE key = 'key3';");
         }},
    };
    return damages;
}
} // namespace

TEST_F(SaveStoreFile, DamagedFileIsKeptAsideAndANewStoreStarts) {
    for (const Damage& damage : Damages()) {
        SCOPED_TRACE(damage.name);
        fs::remove_all(dir_);
        fs::create_directories(fs::path(path_).parent_path());
        damage.make(path_);
        const std::string bytes = ReadBytes(path_);
        const bool hadWal = fs::exists(path_ + "-wal");
        const std::string walBytes = hadWal ? ReadBytes(path_ + "-wal") : "";

        std::string warning;
        {
            auto store = Open(&warning);
            ASSERT_TRUE(store);
            EXPECT_TRUE(store->Entries().empty());
            store->SaveInt("ammountMoney", 5);
        }
        const auto corrupt = CorruptFiles();
        ASSERT_FALSE(corrupt.empty());
        const std::string kept = corrupt.front().string();
        EXPECT_EQ(ReadBytes(kept), bytes);
        if (!hadWal) { // reading a WAL-mode header may have made an empty one; it is moved along
            EXPECT_TRUE(!fs::exists(kept + "-wal") || fs::file_size(kept + "-wal") == 0);
        } else {
            EXPECT_EQ(ReadBytes(kept + "-wal"), walBytes);
            EXPECT_EQ(SqlCount(kept, "SELECT count(*) FROM notes WHERE t = 'keep me'"), 1);
        }
        EXPECT_NE(warning.find(path_), std::string::npos) << warning;
        EXPECT_NE(warning.find(kept), std::string::npos) << warning;
        EXPECT_EQ(warning.find('\n'), std::string::npos);

        auto reopened = Open(); // the new store is a good one: no warning
        ASSERT_TRUE(reopened);
        EXPECT_EQ(reopened->LoadInt("ammountMoney", 0), 5);
        EXPECT_EQ(CorruptFiles().size(), 1u);
    }
}

TEST_F(SaveStoreFile, SecondDamageGetsItsOwnCopy) {
    fs::create_directories(fs::path(path_).parent_path());
    std::string warning;
    for (const char* bytes : {"first garbage, not sqlite", "second garbage, not sqlite"}) {
        WriteBytes(path_, bytes);
        ASSERT_TRUE(Open(&warning));
    }
    const auto corrupt = CorruptFiles();
    ASSERT_EQ(corrupt.size(), 2u);
    EXPECT_NE(ReadBytes(corrupt[0]), ReadBytes(corrupt[1]));
}

TEST_F(SaveStoreFile, EmptyFileIsANewStore) {
    fs::create_directories(fs::path(path_).parent_path());
    WriteBytes(path_, "");
    {
        auto store = Open(); // no warning
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->Entries().empty());
        store->SaveBool("isFirtLoad", true);
    }
    EXPECT_TRUE(CorruptFiles().empty());
    EXPECT_TRUE(Open()->LoadBool("isFirtLoad", false));
}

TEST_F(SaveStoreFile, NoFileCanBeMade) {
    WriteBytes(dir_ / "sub", "a file where the folder should be");
    std::string warning;
    EXPECT_FALSE(SqliteSaveStore::Open(path_, warning));
    EXPECT_NE(warning.find(path_), std::string::npos) << warning;
}

TEST_F(SaveStoreFile, SaveSurvivesAProcessKill) {
    // The "fast" death-test style forks here, so the child writes to this test's file.
    EXPECT_EXIT(
        {
            std::string warning;
            auto store = SqliteSaveStore::Open(path_, warning);
            store->SaveInt("ammountMoney", 1234);
            store->SaveFloat("sensetivety", 0.25f);
            std::raise(SIGKILL); // no close, no checkpoint
        },
        ::testing::KilledBySignal(SIGKILL), "");
    auto store = Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->LoadInt("ammountMoney", 0), 1234);
    EXPECT_EQ(store->LoadFloat("sensetivety", 0.0f), 0.25f);
}

TEST_F(SaveStoreFile, FailingWriteWarnsOnceAndKeepsTheValue) {
    auto store = Open();
    ASSERT_TRUE(store);
    store->SaveInt("ammountMoney", 1);
    sqlite3* other = nullptr; // another connection holds the write lock: the store's writes fail
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    ::testing::internal::CaptureStderr();
    store->SaveInt("ammountMoney", 2);
    store->SaveInt("ammountMoney", 3);
    const std::string err = ::testing::internal::GetCapturedStderr();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(store->LoadInt("ammountMoney", 0), 3);
    EXPECT_NE(err.find(path_), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(SaveStoreFile, RemovedFileWarnsOnceAndKeepsTheValue) {
    auto store = Open();
    ASSERT_TRUE(store);
    fs::remove_all(fs::path(path_).parent_path());
    ::testing::internal::CaptureStderr();
    store->SaveInt("ammountMoney", 2);
    store->SaveInt("ammountMoney", 3);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(store->LoadInt("ammountMoney", 0), 3);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST(SaveStoreText, TypeNamesRoundTrip) {
    for (SaveType t : {SaveType::Bool, SaveType::Int, SaveType::Float, SaveType::UnitType})
        EXPECT_EQ(ParseSaveTypeName(SaveTypeName(t)), t);
    EXPECT_STREQ(SaveTypeName(SaveType::UnitType), "UnitType");
    for (const char* bad : {"Bool", "unittype", "", "double", "int "})
        EXPECT_FALSE(ParseSaveTypeName(bad)) << bad;
}

TEST(SaveStoreText, ValuesRoundTrip) {
    struct Case {
        SaveType type;
        const char* text;
        SaveValue value;
    };
    const Case cases[] = {
        {SaveType::Bool, "true", SaveValue::Bool(true)},
        {SaveType::Bool, "false", SaveValue::Bool(false)},
        {SaveType::Int, "12", SaveValue::Int(12)},
        {SaveType::Int, "-2147483648", SaveValue::Int(std::numeric_limits<std::int32_t>::min())},
        {SaveType::Int, "2147483647", SaveValue::Int(std::numeric_limits<std::int32_t>::max())},
        {SaveType::Float, "1.25", SaveValue::Float(1.25f)},
        {SaveType::Float, "0.1", SaveValue::Float(0.1f)},
        {SaveType::Float, "12.5", SaveValue::Float(12.5f)},
        {SaveType::Float, "1", SaveValue::Float(1.0f)},
        {SaveType::Float, "-0", SaveValue::Float(-0.0f)},
        {SaveType::Float, "3.4028235e+38", SaveValue::Float(std::numeric_limits<float>::max())},
        {SaveType::UnitType, "0", SaveValue::Unit(0)},
        {SaveType::UnitType, "9", SaveValue::Unit(9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SaveValueText(c.value), c.text);
        auto parsed = ParseSaveValue(c.type, c.text);
        ASSERT_TRUE(parsed);
        EXPECT_TRUE(Same(*parsed, c.value));
    }
    EXPECT_EQ(ParseSaveValue(SaveType::UnitType, "NullUnit"), SaveValue::Unit(0));
    EXPECT_EQ(ParseSaveValue(SaveType::UnitType, "UnitLvl_1"), SaveValue::Unit(1));
    EXPECT_EQ(ParseSaveValue(SaveType::UnitType, "UnitLvl_9"), SaveValue::Unit(9));
    EXPECT_EQ(ParseSaveValue(SaveType::Float, "2.5e-3"), SaveValue::Float(0.0025f));

    std::mt19937 rng(7); // any float's text parses back to the same bits
    for (int i = 0; i < 2000; ++i) {
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        if (std::isnan(f)) continue;
        auto back = ParseSaveValue(SaveType::Float, SaveValueText(SaveValue::Float(f)));
        ASSERT_TRUE(back) << SaveValueText(SaveValue::Float(f));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back->floatValue), std::bit_cast<std::uint32_t>(f));
    }
}

TEST(SaveStoreText, BadTextIsRefused) {
    const std::pair<SaveType, const char*> bad[] = {
        {SaveType::Bool, "True"},
        {SaveType::Bool, "1"},
        {SaveType::Bool, "yes"},
        {SaveType::Bool, ""},
        {SaveType::Int, "12x"},
        {SaveType::Int, " 12"},
        {SaveType::Int, "+12"},
        {SaveType::Int, "1.0"},
        {SaveType::Int, "2147483648"},
        {SaveType::Int, ""},
        {SaveType::Float, "1,5"},
        {SaveType::Float, "1.5f"},
        {SaveType::Float, ""},
        {SaveType::Float, "1e99"},
        {SaveType::Float, "0x1p3"},
        {SaveType::UnitType, "10"},
        {SaveType::UnitType, "-1"},
        {SaveType::UnitType, "UnitLvl_10"},
        {SaveType::UnitType, "unitlvl_1"},
        {SaveType::UnitType, "UnitLvl_0"},
        {SaveType::UnitType, ""},
    };
    for (const auto& [type, text] : bad)
        EXPECT_FALSE(ParseSaveValue(type, text)) << SaveTypeName(type) << " '" << text << "'";
}

TEST_F(SaveStoreFile, LevelTheGameCannotMakeIsReadNotTreatedAsDamage) {
    MakeOurStore(path_);
    Sql(path_, "INSERT OR REPLACE INTO entries VALUES ('i.unitType0', 3, 12);");
    std::string warning;
    auto store = SqliteSaveStore::Open(path_, warning);
    ASSERT_TRUE(store);
    EXPECT_TRUE(warning.empty()) << warning;
    EXPECT_EQ(store->LoadUnitType("i.unitType0", 0), 12);
    EXPECT_EQ(store->LoadInt("key3", -1), 3);
}
