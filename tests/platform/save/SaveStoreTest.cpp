/*
 * Tests the save store in three layers: the rules for types, equal values and groups on stores
 * without a file, the SQLite store on a real file, and the text form of types and values. The file
 * tests write through one store, then look at the result through a second store or through SQL on
 * the same path, which tells what reached the disk from what is only in memory. Failures are
 * provoked with a trigger, a held lock, a removed folder and a killed process; after a failed
 * commit the newest value must still load. UnitType text and range follow whatever enumeration is
 * registered at that moment, so tests that rely on a range keep a ScopedEnum alive while they run.
 */
#include "platform/save/SaveStore.h"
#include "SaveFiles.h"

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
using namespace SaveFiles;

namespace {

// Floats are compared by their bits, because == calls 0.0f and -0.0f equal and would hide a lost
// sign. The bits are 0x00000000 and 0x80000000, so here they differ.
bool Same(const SaveValue& a, const SaveValue& b) {
    return a.type == b.type && a.intValue == b.intValue &&
           std::bit_cast<std::uint32_t>(a.floatValue) == std::bit_cast<std::uint32_t>(b.floatValue);
}

using SaveStoreFile = Folder;

struct Entry {
    std::string key;
    SaveValue value;
};

// The keys must stay distinct: the round-trip test compares the number of stored entries with the
// size of this list, and a repeated key would overwrite its earlier row. The values sit at the
// edges of each type, such as the smallest subnormal float and negative infinity.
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

// The inner scope closes the first store, so the second one can open the file and has to take
// every value from disk.
TEST_F(SaveStoreFile, EveryTypeRoundTripsAcrossReopen) {
    {
        auto store = Open();
        ASSERT_TRUE(store);
        EXPECT_TRUE(store->Entries().empty());
        EXPECT_TRUE(store->KeepsSaves());
        for (const auto& e : EveryType())
            store->Save(e.key, e.value);
        // NaN stays out of the list and is checked with isnan below, so the test does not depend
        // on which NaN bits come back.
        store->SaveFloat("nan", std::numeric_limits<float>::quiet_NaN());
    }
    auto store = Open();
    ASSERT_TRUE(store);
    // The 13 entries of the list and the one NaN make 14.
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
    // Checked while the store is still open, since SQLite normally deletes the -wal file when the
    // last connection closes.
    EXPECT_TRUE(fs::exists(path_ + "-wal")); // open in WAL mode
}

// A value of another type gives the fallback and one warning naming the key, however often it
// is loaded; the entry itself stays as it is.
TEST(SaveStore, DefaultForMissingKeyAndForAnotherType) {
    MemorySaveStore store;
    std::vector<std::string> warnings;
    store.onWarning = [&warnings](const std::string& w) { warnings.push_back(w); };
    // A missing key is an ordinary case: the fallback comes back and no warning is given.
    EXPECT_EQ(store.LoadInt("missing", 7), 7);
    EXPECT_TRUE(store.LoadBool("missing", true));
    EXPECT_TRUE(warnings.empty());
    store.SaveFloat("k", 1.5f);
    // The float under "k" is asked for as an int, a bool and a UnitType. All three calls return
    // their fallback, but only the first one warns, which is why the message below speaks of an
    // int.
    EXPECT_EQ(store.LoadInt("k", 3), 3);
    EXPECT_TRUE(store.LoadBool("k", true));
    EXPECT_EQ(store.LoadUnitType("k", 4), 4);
    EXPECT_EQ(store.LoadFloat("k", 0.0f), 1.5f);
    store.SaveInt("u", 2);
    EXPECT_EQ(store.LoadUnitType("u", 5), 5); // an int is not a UnitType
    EXPECT_EQ(store.Find("u")->type, SaveType::Int);
    // One warning for "k" and one for "u": the limit is per key, not per store.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("'k' holds a float, not an int"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("'u' holds an int, not a UnitType"), std::string::npos) << warnings[1];
    // True needs both an entry and a type other than the one asked for, so a missing key does not
    // count as unusable.
    EXPECT_TRUE(store.HoldsUnusable("k", SaveType::Int));
    EXPECT_FALSE(store.HoldsUnusable("k", SaveType::Float));
    EXPECT_FALSE(store.HoldsUnusable("missing", SaveType::Int));
    EXPECT_EQ(store.Find("k")->floatValue, 1.5f);
    EXPECT_FALSE(store.KeepsSaves()); // memory only
}

namespace {
// Counts the values handed to the disk and the commits they came in.
class CountingStore final : public SaveStore {
public:
    // Counts single values, so a group of four saves adds 4 here and 1 to commits.
    int writes = 0;
    int commits = 0;
    // While set, each commit is refused and KeepsSaves turns false, which plays a disk that cannot
    // be written.
    bool fail = false;
    bool KeepsSaves() const override { return !fail; }

protected:
    // A refused commit still counts as a commit but adds nothing to writes. The result tells the
    // base class whether the values are stored; after false it keeps them pending and passes them
    // in again with the next commit.
    bool Commit(const std::map<std::string, SaveValue>& values) override {
        ++commits;
        if (fail) return false;
        writes += static_cast<int>(values.size());
        return true;
    }
};
} // namespace

// Equality means same type and same bits. The written saves are a=1, a=true, f=0 and f=-0, which
// makes four, while the trace has six lines because onSave also runs for the two skipped ones.
TEST(SaveStore, EqualValueSkipsTheWriteButStillCallsOnSave) {
    // Registers ten names from 0, so 9 is the last valid UnitType and 10 is the first one refused.
    ScopedEnum levels({0, {"L0", "L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9"}});
    CountingStore store;
    std::vector<std::string> trace;
    store.onWarning = [](const std::string&) {};
    store.onSave = [&](const std::string& k, const SaveValue& v) {
        trace.push_back(k + " " + SaveTypeName(v.type) + " " + SaveValueText(v));
    };
    store.SaveInt("a", 1);
    store.SaveInt("a", 1);     // same: skipped
    store.SaveBool("a", true); // same number, other type: written
    store.SaveFloat("f", 0.0f);
    store.SaveFloat("f", -0.0f); // other bits: written
    store.SaveFloat("f", -0.0f);
    store.SaveUnitType("u", 10); // out of the registered range: refused, not traced
    EXPECT_EQ(store.writes, 4);
    // With no group open, each written save is a commit of its own.
    EXPECT_EQ(store.commits, 4);
    EXPECT_EQ(trace, (std::vector<std::string>{"a int 1", "a int 1", "a bool true", "f float 0", "f float -0",
                                               "f float -0"}));
    EXPECT_FALSE(store.Find("u"));
}

// Inside a group every save is held; the outermost group commits them in one go, and an inner
// group only joins it. The trace and the loads see each save as it is made.
TEST(SaveStore, GroupsCommitOnceWhenTheOutermostCloses) {
    CountingStore store;
    std::vector<std::string> trace, probe;
    store.onSave = [&](const std::string& k, const SaveValue& v) {
        trace.push_back(k + " " + SaveValueText(v));
    };
    store.commitProbe = [&](SaveCommitPoint p) {
        probe.push_back(p == SaveCommitPoint::Before ? "before" : "after");
    };
    // Saved outside a group, so it commits at once and sets the starting point of one commit and
    // one write for the counts below.
    store.SaveInt("money", 10);
    // Drops the before and after of that first commit, so the probe shows the group's commit
    // alone.
    probe.clear();
    {
        // The group commits in its destructor, so the braces decide when the values go to disk.
        SaveGroup outer(store);
        store.SaveInt("money", 5);
        EXPECT_EQ(store.LoadInt("money", 0), 5); // reads see the values just saved
        {
            SaveGroup inner(store);
            store.SaveInt("index", 1);
            store.SaveUnitType("slot3", 1);
        }
        EXPECT_EQ(store.commits, 1); // the inner group only joined
        // Pending saves are counted by key: money, index and slot3.
        EXPECT_EQ(store.PendingSaves(), 3u);
        // Compared with the pending 5, not with the committed 10, so it adds no write but still
        // shows up in the trace.
        store.SaveInt("money", 5); // equal: nothing more to write
        store.SaveInt("crystals", 0);
        store.SaveInt("crystals", 0);
    }
    EXPECT_EQ(store.commits, 2);
    // One write from before the group and four from it. Without merging by key, the second save of
    // crystals would count as well.
    EXPECT_EQ(store.writes, 1 + 4); // money, index, slot3, crystals, each once
    EXPECT_EQ(store.PendingSaves(), 0u);
    EXPECT_EQ(probe, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(trace, (std::vector<std::string>{"money 10", "money 5", "index 1", "slot3 1", "money 5",
                                               "crystals 0", "crystals 0"}));
    { SaveGroup empty(store); } // nothing saved: no commit
    EXPECT_EQ(store.commits, 2);
}

// A failed commit keeps its values in memory and hands them to the next commit, so the disk
// never gets the later half of an action without the earlier one.
TEST(SaveStore, FailedCommitIsTriedAgainWithTheNextOne) {
    CountingStore store;
    // Set before the group opens, so the commit at the closing brace is the one that fails.
    store.fail = true;
    {
        SaveGroup group(store);
        store.SaveInt("money", 5);
        store.SaveInt("index", 1);
    }
    EXPECT_EQ(store.PendingSaves(), 2u);
    EXPECT_EQ(store.LoadInt("money", 0), 5);
    store.fail = false;
    store.SaveInt("crystals", 3);
    // The failed attempt added nothing to writes, so 3 means that all three values arrived in this
    // one commit.
    EXPECT_EQ(store.writes, 3); // money and index went with crystals
    EXPECT_EQ(store.PendingSaves(), 0u);
}

// A commit in WAL mode appends to the -wal file, so its size shows whether a save reached SQLite.
// The equal save must leave the size alone and the changed one must make it grow.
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
    // The skipped save is announced too, so all three calls count.
    EXPECT_EQ(saves, 3);
}

// These keys would break or change a statement if they were pasted into its text, or would be cut
// short if handled as C strings. They survive when bound as values with their length.
TEST_F(SaveStoreFile, KeysAreStoredVerbatim) {
    // The key with the nul passes its length of 10 (3 + 1 + 6), because a std::string built from
    // the bare literal would stop after "nul".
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
        // Each key gets its index as value, so two keys that ran together would show as a wrong
        // number as well as a missing row.
        for (std::size_t i = 0; i < keys.size(); ++i)
            store->SaveInt(keys[i], static_cast<int>(i));
    }
    // Counted by SQL after the store has closed, which also shows that the table outlived the DROP
    // and DELETE texts.
    EXPECT_EQ(SqlCount(path_, "SELECT count(*) FROM entries"), static_cast<std::int64_t>(keys.size()));
    auto store = Open();
    ASSERT_TRUE(store);
    ASSERT_EQ(store->Entries().size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(store->LoadInt(keys[i], -1), static_cast<int>(i));
}

// A group on the file is one transaction: another reader sees none of it until the outermost
// group closes, then all of it.
TEST_F(SaveStoreFile, GroupIsOneTransactionOnDisk) {
    auto store = Open();
    ASSERT_TRUE(store);
    // Committed before the group, so the file holds one row with 100 for the other reader to find
    // while the group is open.
    store->SaveInt("money", 100);
    int commits = 0;
    // Attached after the first save, so only commits from here on are counted.
    store->commitProbe = [&](SaveCommitPoint p) { commits += p == SaveCommitPoint::After; };
    {
        SaveGroup outer(store.operator*());
        store->SaveInt("money", 50);
        {
            SaveGroup inner(*store);
            for (int i = 0; i < 15; ++i)
                store->SaveUnitType("i.unitType" + std::to_string(i), i == 4 ? 1 : 0);
        }
        store->SaveInt("indexPrice", 1);
        // The store already holds 50 in memory, while the reader on the file still gets the
        // committed 100.
        EXPECT_EQ(SqlCount(path_, "SELECT value FROM entries WHERE key = 'money'"), 100);
        EXPECT_EQ(SqlCount(path_, "SELECT count(*) FROM entries"), 1);
    }
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(SqlCount(path_, "SELECT value FROM entries WHERE key = 'money'"), 50);
    // One money row, 15 unit types and indexPrice.
    EXPECT_EQ(SqlCount(path_, "SELECT count(*) FROM entries"), 17);
}

// A commit that fails part-way (here a trigger refuses one row) is rolled back whole: the rows
// before the refused one never reach the file. It is reported once, and the values wait in
// memory for the next commit.
TEST_F(SaveStoreFile, FailedGroupLeavesTheEarlierStateWholeOnDisk) {
    {
        auto store = Open();
        ASSERT_TRUE(store);
        store->SaveInt("a", 1);
        // This key already has a row, so the BEFORE INSERT trigger below can only refuse its
        // update if the store writes existing keys with an INSERT form, such as an upsert.
        store->SaveInt("m", 1);
    }
    auto store = Open();
    ASSERT_TRUE(store);
    // Made while the store is open: a file that comes with a trigger is refused at open.
    Sql(path_, "CREATE TRIGGER refuse BEFORE INSERT ON entries WHEN NEW.key = 'm' AND NEW.value = 2"
               " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    std::vector<std::string> warnings;
    store->onWarning = [&warnings](const std::string& w) { warnings.push_back(w); };
    // The group closes at the end of each pass. The second pass meets the same refusal and must
    // not repeat the warning.
    for (int round = 0; round < 2; ++round) {
        SaveGroup group(*store);
        store->SaveInt("a", 2); // sorted before "m": written first, then rolled back
        store->SaveInt("m", 2);
        store->SaveInt("z", 2);
    }
    // Had the transaction not been rolled back, the 2 written just before the refused row would
    // stand here.
    EXPECT_EQ(SqlCount(path_, "SELECT value FROM entries WHERE key = 'a'"), 1);
    EXPECT_EQ(SqlCount(path_, "SELECT count(*) FROM entries WHERE key = 'z'"), 0);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("refused"), std::string::npos) << warnings[0];
    // The message must stay on one line even though it carries SQLite's own error text.
    EXPECT_EQ(warnings[0].find('\n'), std::string::npos);
    EXPECT_FALSE(store->KeepsSaves());
    // Memory keeps the new values although the file still has the old ones.
    EXPECT_EQ(store->LoadInt("a", 0), 2);
    EXPECT_EQ(store->PendingSaves(), 3u);

    Sql(path_, "DROP TRIGGER refuse;");
    store->SaveInt("b", 2); // the next commit takes the waiting values along
    EXPECT_TRUE(store->KeepsSaves());
    // The rows are a, m and z, which were waiting, and b, which set off the commit.
    EXPECT_EQ(SqlCount(path_, "SELECT count(*) FROM entries WHERE value = 2"), 4);
}

// Each open sets the unreadable file aside and starts a fresh one in its place. The two copies
// must differ, or the second would have replaced the first and its bytes would be lost.
TEST_F(SaveStoreFile, SecondDamageGetsItsOwnCopy) {
    std::vector<std::string> warnings;
    for (const char* bytes : {"first garbage, not sqlite", "second garbage, not sqlite"}) {
        WriteBytes(path_, bytes);
        // The returned store is a temporary that closes within this statement, so the next pass
        // can write over the file.
        ASSERT_TRUE(Open(&warnings));
    }
    const auto corrupt = CorruptFiles();
    ASSERT_EQ(corrupt.size(), 2u);
    EXPECT_NE(ReadBytes(corrupt[0]), ReadBytes(corrupt[1]));
}

// One store on a file at a time, in this process as in another: the second touches nothing.
TEST_F(SaveStoreFile, ASecondStoreOnTheSameFileIsRefusedUntilTheFirstCloses) {
    auto first = Open();
    ASSERT_TRUE(first);
    first->SaveInt("a", 1);
    std::vector<std::string> warnings;
    // Lets the caller tell a file that is in use from one that cannot be opened for another
    // reason, as both give no store.
    bool inUse = false;
    EXPECT_FALSE(SqliteSaveStore::Open(path_, warnings, SaveSync::Full, &inUse));
    EXPECT_TRUE(inUse);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("in use by another game"), std::string::npos) << warnings[0];
    // The refused attempt must not have disturbed the first store, which still writes.
    first->SaveInt("a", 2);
    EXPECT_TRUE(first->KeepsSaves());
    // Closing the store gives up its hold on the file; without this the next open would be refused
    // as well.
    first.reset();
    auto second = SqliteSaveStore::Open(path_, warnings, SaveSync::Full, &inUse);
    ASSERT_TRUE(second);
    // The flag was left true by the refused call, so a successful open has to set it back.
    EXPECT_FALSE(inUse);
    EXPECT_EQ(second->LoadInt("a", 0), 2);
}

// A plain file now stands where the folder of the path belongs, so no database can be created
// there. The caller gets no store and one warning that names the path.
TEST_F(SaveStoreFile, NoFileCanBeMade) {
    fs::remove_all(dir_ / "sub");
    WriteBytes(dir_ / "sub", "a file where the folder should be");
    std::vector<std::string> warnings;
    EXPECT_FALSE(SqliteSaveStore::Open(path_, warnings));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(path_), std::string::npos) << warnings[0];
}

// The child dies without running a destructor, so only what each save committed by itself can be
// found again. No store may be open here in the parent before that, or the child would find the
// file in use.
TEST_F(SaveStoreFile, SaveSurvivesAProcessKill) {
    // The "fast" death-test style forks here, so the child writes to this test's file.
    EXPECT_EXIT(
        {
            std::vector<std::string> warnings;
            auto store = SqliteSaveStore::Open(path_, warnings);
            store->SaveInt("ammountMoney", 1234);
            store->SaveFloat("sensetivety", 0.25f);
            std::raise(SIGKILL); // no close, no checkpoint
        },
        ::testing::KilledBySignal(SIGKILL), "");
    // Opening reads the committed values back from the files the child left behind, including a
    // -wal file that was never checkpointed.
    auto store = Open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->LoadInt("ammountMoney", 0), 1234);
    EXPECT_EQ(store->LoadFloat("sensetivety", 0.0f), 0.25f);
}

// No onWarning is set, so the warning goes to stderr, where the test catches it. Two failing saves
// must give one line.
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
    // Asked while the lock is still held, before a later commit can succeed and turn it back to
    // true.
    EXPECT_FALSE(store->KeepsSaves());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(store->LoadInt("ammountMoney", 0), 3);
    EXPECT_NE(err.find(path_), std::string::npos) << err;
    // Each warning ends in one newline, so counting newlines counts warnings.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    store->SaveInt("ammountCrystall", 1); // the lock is gone: the waiting money goes along
    EXPECT_TRUE(store->KeepsSaves());
    // Only the newest value of a key waits: 3 is written and the 2 before it never reaches the
    // file.
    EXPECT_EQ(SqlCount(path_, "SELECT value FROM entries WHERE key = 'ammountMoney'"), 3);
}

TEST_F(SaveStoreFile, RemovedFileWarnsOnceAndKeepsTheValue) {
    auto store = Open();
    ASSERT_TRUE(store);
    // On POSIX systems a deleted file can still be written through an open handle, so SQLite
    // reporting success would prove nothing. The store has to notice that the file itself is gone.
    fs::remove_all(fs::path(path_).parent_path());
    ::testing::internal::CaptureStderr();
    store->SaveInt("ammountMoney", 2);
    store->SaveInt("ammountMoney", 3);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(store->LoadInt("ammountMoney", 0), 3);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_FALSE(store->KeepsSaves());
}

TEST(SaveStoreText, TypeNamesRoundTrip) {
    for (SaveType t : {SaveType::Bool, SaveType::Int, SaveType::Float, SaveType::UnitType})
        EXPECT_EQ(ParseSaveTypeName(SaveTypeName(t)), t);
    EXPECT_STREQ(SaveTypeName(SaveType::UnitType), "UnitType");
    // Names must match in full and in case, so a trailing space is enough to be refused.
    for (const char* bad : {"Bool", "unittype", "", "double", "int "})
        EXPECT_FALSE(ParseSaveTypeName(bad)) << bad;
}

// Each case is checked both ways, from value to text and back. Floats use the shortest text that
// still reads back to the same bits, so 0.1f gives "0.1" and 1.0f gives "1".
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
        {SaveType::UnitType, "3", SaveValue::Unit(3)},
    };
    // Registers 0 to 3, so the UnitType cases 0 and 3 are the two ends of the range. The text
    // written is still the number, not the registered name.
    ScopedEnum medals;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SaveValueText(c.value), c.text);
        auto parsed = ParseSaveValue(c.type, c.text);
        ASSERT_TRUE(parsed);
        EXPECT_TRUE(Same(*parsed, c.value));
    }
    // Only the reading is checked here, as one value can be spelled in several ways and the store
    // writes just one of them.
    EXPECT_EQ(ParseSaveValue(SaveType::Float, "2.5e-3"), SaveValue::Float(0.0025f));

    // The fixed seed gives the same 2000 bit patterns on each run, so a failure can be repeated.
    std::mt19937 rng(7); // any float's text parses back to the same bits
    for (int i = 0; i < 2000; ++i) {
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        // Text does not carry the bits of a NaN, so the comparison below would fail without
        // meaning anything.
        if (std::isnan(f)) continue;
        auto back = ParseSaveValue(SaveType::Float, SaveValueText(SaveValue::Float(f)));
        ASSERT_TRUE(back) << SaveValueText(SaveValue::Float(f));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back->floatValue), std::bit_cast<std::uint32_t>(f));
    }
}

// The names and the range of UnitType text are those that the game registered, and only those.
TEST(SaveStoreText, UnitTypeTextFollowsTheRegisteredEnumeration) {
    {
        ScopedEnum medals; // Empty, Bronze, Silver, Gold = 0..3
        EXPECT_EQ(ParseSaveValue(SaveType::UnitType, "Empty"), SaveValue::Unit(0));
        EXPECT_EQ(ParseSaveValue(SaveType::UnitType, "Gold"), SaveValue::Unit(3));
        EXPECT_EQ(ParseSaveValue(SaveType::UnitType, "2"), SaveValue::Unit(2));
        // 4 and -1 lie just outside 0 to 3, "gold" differs only in case, and the longer names are
        // not registered.
        for (const char* bad : {"4", "-1", "gold", "UnitLvl_1", "NullUnit", ""})
            EXPECT_FALSE(ParseSaveValue(SaveType::UnitType, bad)) << bad;
    }
    {
        // The first number is 10, so the names stand for 10 and 11 and even 0 falls below the
        // range.
        ScopedEnum shifted({10, {"Ten", "Eleven"}});
        EXPECT_EQ(ParseSaveValue(SaveType::UnitType, "Eleven"), SaveValue::Unit(11));
        EXPECT_FALSE(ParseSaveValue(SaveType::UnitType, "0"));
    }
    // None registered: any 32-bit number, no names.
    EXPECT_EQ(ParseSaveValue(SaveType::UnitType, "12"), SaveValue::Unit(12));
    EXPECT_EQ(ParseSaveValue(SaveType::UnitType, "-3"), SaveValue::Unit(-3));
    EXPECT_FALSE(ParseSaveValue(SaveType::UnitType, "Gold"));
    // One more than the largest 32-bit int, refused rather than wrapped to a negative number.
    EXPECT_FALSE(ParseSaveValue(SaveType::UnitType, "2147483648"));
}

// Reading is strict: the whole text must fit, with no space, plus sign, suffix or decimal comma.
// 1e99 is beyond the largest float, about 3.4e38, and is refused instead of becoming infinity.
TEST(SaveStoreText, BadTextIsRefused) {
    const std::pair<SaveType, const char*> bad[] = {
        {SaveType::Bool, "True"},       {SaveType::Bool, "1"},
        {SaveType::Bool, "yes"},        {SaveType::Bool, ""},
        {SaveType::Int, "12x"},         {SaveType::Int, " 12"},
        {SaveType::Int, "+12"},         {SaveType::Int, "1.0"},
        {SaveType::Int, "2147483648"},  {SaveType::Int, ""},
        {SaveType::Float, "1,5"},       {SaveType::Float, "1.5f"},
        {SaveType::Float, ""},          {SaveType::Float, "1e99"},
        {SaveType::Float, "0x1p3"},     {SaveType::UnitType, "10"},
        {SaveType::UnitType, "-1"},     {SaveType::UnitType, "Bronze "},
        {SaveType::UnitType, "bronze"}, {SaveType::UnitType, ""},
    };
    // Needed for the "10" and "-1" cases: with no enumeration registered, any 32-bit number is a
    // valid UnitType.
    ScopedEnum medals;
    for (const auto& [type, text] : bad)
        EXPECT_FALSE(ParseSaveValue(type, text)) << SaveTypeName(type) << " '" << text << "'";
}
