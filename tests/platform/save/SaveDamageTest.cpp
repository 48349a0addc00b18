// What the save store makes of damaged, odd and unwritable files, and of a kill at every step
// of a commit.

#include "SaveFiles.h"
#include "platform/save/SaveStore.h"
#include "support/FaultVfs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Platform;
using namespace SaveFiles;

namespace {

std::string Key(int i) {
    return "entry-number-" + std::to_string(i);
}

// A store of several pages, closed cleanly: everything is in the main file.
void MakeOurStore(const std::string& path) {
    std::vector<std::string> warnings;
    auto store = SqliteSaveStore::Open(path, warnings);
    ASSERT_TRUE(store);
    SaveGroup group(*store);
    for (int i = 0; i < 300; ++i)
        store->SaveInt(Key(i), i);
}

// The store of MakeOurStore in the main file, then three commits (k1, k2, k3) in the log of a
// run that was killed: the log and its index are left behind.
void MakeLoggedStore(const std::string& path) {
    MakeOurStore(path);
    ASSERT_EQ(InChild([&path] {
                  std::vector<std::string> warnings;
                  auto store = SqliteSaveStore::Open(path, warnings);
                  for (int k = 1; k <= 3; ++k)
                      store->SaveInt("k" + std::to_string(k), k);
                  _exit(0); // killed: the store is never closed
              }),
              0);
    ASSERT_TRUE(fs::exists(path + "-wal"));
    ASSERT_TRUE(fs::exists(path + "-shm"));
}

// The offsets of the frames that end each commit of the log.
std::vector<std::size_t> CommitFrames(const std::string& log) {
    std::vector<std::size_t> ends;
    for (const Frame& f : Frames(log))
        if (f.dbPages != 0) ends.push_back(f.offset);
    return ends;
}

void FlipByte(const std::string& file, std::size_t at) {
    std::string bytes = ReadBytes(file);
    ASSERT_LT(at, bytes.size());
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
    WriteBytes(file, bytes);
}

// Damages the log of a MakeLoggedStore at the frame that ends commit `commit` (0-based).
void DamageCommit(const std::string& path, int commit, std::size_t within) {
    MakeLoggedStore(path);
    const auto ends = CommitFrames(ReadBytes(path + "-wal"));
    ASSERT_EQ(ends.size(), 3u);
    FlipByte(path + "-wal", ends[static_cast<std::size_t>(commit)] + within);
}

std::vector<std::string> Keys(std::initializer_list<int> numbers, std::vector<std::string> more = {}) {
    for (int i : numbers)
        more.push_back(Key(i));
    return more;
}

const std::vector<std::string> kBase = Keys({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});

std::vector<std::string> BasePlus(std::vector<std::string> more) {
    more.insert(more.end(), kBase.begin(), kBase.end());
    return more;
}

enum class Outcome {
    NewStore,     // kept aside whole (file and log), a new store: one warning
    LogKept,      // the log kept aside, the file's and the log's intact saves loaded: one warning
    Whole,        // nothing wrong: no warning
    EntrySkipped, // one entry skipped with one warning naming its key, the rest loaded
    WrongType,    // loads without a warning; a load of the key's own type warns once, naming it
    NoStore,      // not a file to open: one warning, nothing made beside it
};

struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    Outcome outcome;
    std::vector<std::string> present = {}; // keys that load
    std::vector<std::string> absent = {};  // keys that do not
    std::string named = {};                // the key that the warning names
    std::string mentions = {};             // a text that the warning holds
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        // The whole file cannot be trusted.
        {"garbage bytes",
         [](const std::string& p) {
             std::string bytes;
             for (int i = 0; i < 5000; ++i)
                 bytes += static_cast<char>((i * 7919) % 251);
             WriteBytes(p, bytes);
         },
         Outcome::NewStore},
        {"0 bytes", [](const std::string& p) { WriteBytes(p, ""); }, Outcome::NewStore, {}, {}, {}, "empty"},
        // Anything beside the store's own table would run, or be read, with the game's saves.
        {"a trigger",
         [](const std::string& p) {
             MakeOurStore(p);
             Sql(p, "CREATE TRIGGER wipe AFTER INSERT ON entries BEGIN DELETE FROM entries; END;");
         },
         Outcome::NewStore,
         {},
         {},
         {},
         "trigger wipe"},
        {"a view",
         [](const std::string& p) {
             MakeOurStore(p);
             Sql(p, "CREATE VIEW money AS SELECT * FROM entries;");
         },
         Outcome::NewStore,
         {},
         {},
         {},
         "view money"},
        {"another table",
         [](const std::string& p) {
             MakeOurStore(p);
             Sql(p, "CREATE TABLE extra (x);");
         },
         Outcome::NewStore,
         {},
         {},
         {},
         "table extra"},
        {"an index",
         [](const std::string& p) {
             MakeOurStore(p);
             Sql(p, "CREATE INDEX byType ON entries (type);");
         },
         Outcome::NewStore,
         {},
         {},
         {},
         "index byType"},
        {"its table made otherwise",
         [](const std::string& p) {
             MakeOurStore(p);
             Sql(p,
                 "DROP TABLE entries; CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT "
                 "NULL, value CHECK (value > 0)) WITHOUT ROWID;");
         },
         Outcome::NewStore,
         {},
         {},
         {},
         "its table is not the save's"},
        {"header only",
         [](const std::string& p) {
             MakeOurStore(p);
             WriteBytes(p, ReadBytes(p).substr(0, 60));
         },
         Outcome::NewStore},
        {"truncated to half",
         [](const std::string& p) {
             MakeOurStore(p);
             const std::string bytes = ReadBytes(p);
             WriteBytes(p, bytes.substr(0, bytes.size() / 2));
         },
         Outcome::NewStore,
         {},
         {},
         {},
         "cut short"},
        {"cut short by its last page",
         [](const std::string& p) {
             MakeOurStore(p);
             const std::string bytes = ReadBytes(p);
             WriteBytes(p, bytes.substr(0, bytes.size() - 4096));
         },
         Outcome::NewStore,
         {},
         {},
         {},
         "header counts"},
        {"longer than its pages",
         [](const std::string& p) {
             MakeOurStore(p);
             WriteBytes(p, ReadBytes(p) + std::string(4096, '\0'));
         },
         Outcome::NewStore,
         {},
         {},
         {},
         "header counts"},
        {"cut short with a page that the log lacks",
         [](const std::string& p) {
             MakeLoggedStore(p);
             WriteBytes(p, ReadBytes(p).substr(0, 4096));
         },
         Outcome::NewStore,
         {},
         {},
         {},
         "lacks page"},
        {"failing the integrity check",
         [](const std::string& p) {
             MakeOurStore(p);
             std::string bytes = ReadBytes(p);
             for (std::size_t at = 3 * 4096 + 2000; at < 3 * 4096 + 2040; ++at)
                 bytes[at] = static_cast<char>(bytes[at] ^ 0x55);
             WriteBytes(p, bytes);
         },
         Outcome::NewStore,
         {},
         {},
         {},
         "integrity check"},
        {"another program's database",
         [](const std::string& p) {
             Sql(p, "CREATE TABLE entries (key TEXT PRIMARY KEY, type INTEGER, value);"
                    "INSERT INTO entries VALUES ('theirs', 1, 42);");
         },
         Outcome::NewStore},
        {"another program's database with a WAL",
         [](const std::string& p) {
             Sql(p,
                 "PRAGMA journal_mode=WAL; CREATE TABLE notes (t TEXT);"
                 "INSERT INTO notes VALUES ('keep me');",
                 true);
             ASSERT_TRUE(fs::exists(p + "-wal"));
         },
         Outcome::NewStore},

        // The file is whole, its log is not: the saves before the damage load.
        {"log: a byte of the second commit's page",
         [](const std::string& p) { DamageCommit(p, 1, 24 + 3000); },
         Outcome::LogKept,
         BasePlus({"k1"}),
         {"k2", "k3"}},
        {"log: a byte of the last commit's page",
         [](const std::string& p) { DamageCommit(p, 2, 24 + 3000); },
         Outcome::LogKept,
         BasePlus({"k1", "k2"}),
         {"k3"}},
        {"log: the last commit's page, with no index left",
         [](const std::string& p) {
             DamageCommit(p, 2, 24 + 3000);
             fs::remove(p + "-shm");
         },
         Outcome::LogKept,
         BasePlus({"k1", "k2"}),
         {"k3"}},
        {"log: the first commit's salt",
         [](const std::string& p) { DamageCommit(p, 0, 8); },
         Outcome::LogKept,
         kBase,
         {"k1", "k2", "k3"}},
        {"log: the last commit's salt (only its index tells)",
         [](const std::string& p) { DamageCommit(p, 2, 8); },
         Outcome::LogKept,
         BasePlus({"k1", "k2"}),
         {"k3"}},
        {"log: its header's checksum",
         [](const std::string& p) {
             MakeLoggedStore(p);
             FlipByte(p + "-wal", 25);
         },
         Outcome::LogKept,
         kBase,
         {"k1"}},
        {"log: cut inside its header",
         [](const std::string& p) {
             MakeLoggedStore(p);
             WriteBytes(p + "-wal", ReadBytes(p + "-wal").substr(0, 20));
         },
         Outcome::LogKept,
         kBase,
         {"k1"}},
        // As a kill inside the last commit's write leaves it: that commit was never complete (the
        // log's index, written after a commit, is gone too; KillAtEveryDiskStep... has the rest).
        {"log: ends inside its last frame",
         [](const std::string& p) {
             MakeLoggedStore(p);
             const std::string log = ReadBytes(p + "-wal");
             WriteBytes(p + "-wal", log.substr(0, CommitFrames(log).back() + 1000));
             fs::remove(p + "-shm");
         },
         Outcome::Whole,
         BasePlus({"k1", "k2"}),
         {"k3"}},

        // One odd entry: the rest loads.
        {"an int stored as text",
         [](const std::string& p) {
             MakeOurStore(p);
             Sql(p, "INSERT INTO entries VALUES ('ammountMoney', 1, 'lots');");
         },
         Outcome::EntrySkipped,
         Keys({0, 299}),
         {},
         "ammountMoney",
         "text"},
        {"a float stored as an integer",
         [](const std::string& p) {
             MakeOurStore(p);
             Sql(p, "INSERT INTO entries VALUES ('sensetivety', 2, 1);");
         },
         Outcome::EntrySkipped,
         Keys({0, 299}),
         {},
         "sensetivety",
         "integer"},
        {"a bool of 2",
         [](const std::string& p) {
             MakeOurStore(p);
             Sql(p, "INSERT INTO entries VALUES ('isFirtLoad', 0, 2);");
         },
         Outcome::EntrySkipped,
         Keys({0, 299}),
         {},
         "isFirtLoad",
         "range"},
        {"an unknown type",
         [](const std::string& p) {
             MakeOurStore(p);
             Sql(p, "UPDATE entries SET type = 7 WHERE key = 'entry-number-3';");
         },
         Outcome::EntrySkipped, Keys({2, 4}), Keys({3}), Key(3), "unknown value type 7"},
        {"a type that is text",
         [](const std::string& p) {
             MakeOurStore(p);
             Sql(p, "UPDATE entries SET type = 'int' WHERE key = 'entry-number-3';");
         },
         Outcome::EntrySkipped, Keys({2, 4}), Keys({3}), Key(3)},
        {"an int beyond 32 bits",
         [](const std::string& p) {
             MakeOurStore(p);
             Sql(p, "UPDATE entries SET value = 1099511627776 WHERE key = 'entry-number-5';");
         },
         Outcome::EntrySkipped, Keys({4, 6}), Keys({5}), Key(5), "range"},
        {"a float beyond the float range",
         [](const std::string& p) {
             MakeOurStore(p);
             Sql(p, "INSERT INTO entries VALUES ('_heroPower1', 2, 1e300);");
         },
         Outcome::EntrySkipped,
         Keys({0}),
         {},
         "_heroPower1",
         "range"},
        {"a UnitType outside the registered range",
         [](const std::string& p) {
             MakeOurStore(p);
             Sql(p, "INSERT INTO entries VALUES ('i.unitType0', 3, 12);");
         },
         Outcome::EntrySkipped,
         Keys({0}),
         {},
         "i.unitType0",
         "range"},
        {"a key that is a blob",
         [](const std::string& p) {
             MakeOurStore(p);
             Sql(p, "INSERT INTO entries VALUES (x'6b0a79', 1, 5);");
         },
         Outcome::EntrySkipped,
         Keys({0}),
         {},
         "k\ny",
         "blob"},

        // A value of another type under a key that the game reads.
        {"money saved as a float",
         [](const std::string& p) {
             MakeOurStore(p);
             Sql(p, "INSERT INTO entries VALUES ('ammountMoney', 2, 1.5);");
         },
         Outcome::WrongType,
         Keys({0}),
         {},
         "ammountMoney",
         "float"},

        // Not a file at all.
        {"a directory",
         [](const std::string& p) { fs::create_directories(p); },
         Outcome::NoStore,
         {},
         {},
         {},
         "a directory"},
        {"a pipe",
         [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         Outcome::NoStore,
         {},
         {},
         {},
         "a pipe"},
    };
    return cases;
}

// The text a warning shows for a key.
std::string Shown(const std::string& key) {
    std::string out;
    for (unsigned char c : key) {
        if (c < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return "'" + out + "'";
}

} // namespace

class SaveDamage : public Folder {
protected:
    void Check(const Case& c);
};

TEST_F(SaveDamage, EachCaseKeepsWhatCanBeTrustedAndSaysSoInOneLine) {
    ScopedEnum medals; // UnitType 0..3
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        fs::remove_all(fs::path(path_).parent_path());
        fs::create_directories(fs::path(path_).parent_path());
        Check(c);
    }
}

// One case: a failure ends only this case.
void SaveDamage::Check(const Case& c) {
    {
        ASSERT_NO_FATAL_FAILURE(c.make(path_));
        const std::string bytes = fs::is_regular_file(path_) ? ReadBytes(path_) : "";
        const bool hadLog = fs::exists(path_ + "-wal");
        const std::string logBytes = hadLog ? ReadBytes(path_ + "-wal") : "";
        const auto listing = Listing();

        std::vector<std::string> warnings;
        auto store = Open(&warnings);
        for (const std::string& w : warnings)
            EXPECT_EQ(w.find('\n'), std::string::npos) << w;
        const std::size_t expectedWarnings =
            c.outcome == Outcome::Whole || c.outcome == Outcome::WrongType ? 0 : 1;
        ASSERT_EQ(warnings.size(), expectedWarnings) << (warnings.empty() ? "" : warnings.front());
        const std::string warning = warnings.empty() ? "" : warnings.front();
        if (!c.mentions.empty() && c.outcome != Outcome::WrongType) {
            EXPECT_NE(warning.find(c.mentions), std::string::npos) << warning;
        }

        if (c.outcome == Outcome::NoStore) {
            EXPECT_FALSE(store);
            EXPECT_NE(warning.find(path_), std::string::npos) << warning;
            EXPECT_EQ(Listing(), listing); // no journal or log beside it
            return;
        }
        ASSERT_TRUE(store);
        for (const std::string& key : c.present)
            EXPECT_TRUE(store->Find(key)) << key;
        for (const std::string& key : c.absent)
            EXPECT_FALSE(store->Find(key)) << key;

        switch (c.outcome) {
        case Outcome::NewStore: {
            EXPECT_TRUE(store->Entries().empty());
            const auto corrupt = CorruptFiles();
            ASSERT_EQ(corrupt.size(), 1u);
            EXPECT_EQ(ReadBytes(corrupt.front()), bytes);
            if (hadLog) {
                EXPECT_EQ(ReadBytes(corrupt.front().string() + "-wal"), logBytes);
            }
            EXPECT_NE(warning.find(path_), std::string::npos) << warning;
            EXPECT_NE(warning.find(corrupt.front().string()), std::string::npos) << warning;
            break;
        }
        case Outcome::LogKept: {
            const auto corrupt = CorruptFiles();
            ASSERT_EQ(corrupt.size(), 1u);
            EXPECT_EQ(ReadBytes(corrupt.front()), bytes);
            EXPECT_EQ(ReadBytes(corrupt.front().string() + "-wal"), logBytes);
            EXPECT_NE(warning.find("log"), std::string::npos) << warning;
            EXPECT_NE(warning.find(corrupt.front().string() + "-wal"), std::string::npos) << warning;
            break;
        }
        case Outcome::Whole:
            EXPECT_TRUE(CorruptFiles().empty());
            break;
        case Outcome::EntrySkipped:
            EXPECT_NE(warning.find(Shown(c.named)), std::string::npos) << warning;
            EXPECT_FALSE(store->Find(c.named));
            EXPECT_TRUE(store->HoldsUnusable(c.named, SaveType::Int));
            EXPECT_EQ(store->Entries().size() + 1, SqlCount(path_, "SELECT count(*) FROM entries"));
            break;
        case Outcome::WrongType: {
            std::vector<std::string> later;
            store->onWarning = [&later](const std::string& w) { later.push_back(w); };
            EXPECT_EQ(store->LoadInt(c.named, 77), 77);
            EXPECT_EQ(store->LoadInt(c.named, 77), 77);
            ASSERT_EQ(later.size(), 1u);
            EXPECT_NE(later[0].find(Shown(c.named)), std::string::npos) << later[0];
            EXPECT_NE(later[0].find(c.mentions), std::string::npos) << later[0];
            EXPECT_TRUE(store->HoldsUnusable(c.named, SaveType::Int));
            break;
        }
        case Outcome::NoStore:
            break;
        }

        // Nothing was lost on the way: the odd entry is still in the file, and a reopen finds a
        // whole store with no warning.
        store.reset();
        if ((c.outcome == Outcome::EntrySkipped || c.outcome == Outcome::WrongType) &&
            c.named.find('\n') == std::string::npos) {
            EXPECT_EQ(SqlCount(path_, ("SELECT count(*) FROM entries WHERE key = '" + c.named + "'").c_str()),
                      1);
        }
        std::vector<std::string> again;
        auto reopened = Open(&again);
        ASSERT_TRUE(reopened);
        EXPECT_EQ(again, c.outcome == Outcome::EntrySkipped ? warnings : std::vector<std::string>{});
        for (const std::string& key : c.present)
            EXPECT_TRUE(reopened->Find(key)) << key;
        reopened->SaveInt("ammountMoney", 5);
        reopened.reset();
        EXPECT_EQ(Open(&again)->LoadInt("ammountMoney", 0), 5);
        EXPECT_LE(CorruptFiles().size(), 1u);
    }
}

TEST_F(SaveDamage, DevNullIsRefusedAndNothingIsMadeBesideIt) {
    std::vector<std::string> warnings;
    EXPECT_FALSE(SqliteSaveStore::Open("/dev/null", warnings));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("a device"), std::string::npos) << warnings[0];
    for (const char* side : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(fs::exists(std::string("/dev/null") + side)) << side;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Runs `check` where the save may not be written: as the user nobody when the tests run as the
// superuser (who may write anything), else with the write bits taken away. `folderWritable`
// leaves the folder writable, so only the file itself is read-only. Returns what `check`
// reported ("" when all was well).
std::string WithoutWriteAccess(const std::string& path, bool folderWritable,
                               const std::function<std::string()>& check) {
    const fs::path folder = fs::path(path).parent_path();
    if (geteuid() != 0) {
        for (const std::string& f : {path, path + "-wal", path + "-shm"})
            if (fs::exists(f)) fs::permissions(f, fs::perms::owner_write, fs::perm_options::remove);
        if (!folderWritable) fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
        const std::string report = check();
        fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
        for (const std::string& f : {path, path + "-wal", path + "-shm"})
            if (fs::exists(f)) fs::permissions(f, fs::perms::owner_write, fs::perm_options::add);
        return report;
    }
    constexpr uid_t kNobody = 65534;
    const auto readable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                          fs::perms::others_read | fs::perms::others_exec;
    for (const fs::path& f : {folder.parent_path(), folder})
        fs::permissions(f, readable);
    for (const std::string& f : {path, path + "-wal", path + "-shm"})
        if (fs::exists(f))
            fs::permissions(f, readable &
                                   ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
    if (folderWritable && chown(folder.c_str(), kNobody, kNobody) != 0) return "cannot hand the folder over";
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return "no pipe";
    const int code = InChild([&] {
        close(pipeFds[0]);
        std::string report = setgid(kNobody) == 0 && setuid(kNobody) == 0 ? check() : "cannot become nobody";
        if (write(pipeFds[1], report.data(), report.size()) < 0) _exit(2);
        _exit(0);
    });
    close(pipeFds[1]);
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    if (code != 0) report += " (child exit " + std::to_string(code) + ")";
    if (chown(folder.c_str(), 0, 0) != 0) report += " (cannot take the folder back)";
    return report;
}

} // namespace

// A save that cannot be written still gives its progress; the game plays on, keeps its saves in
// memory and says once that they will not be kept. The files stay as they were.
TEST_F(SaveDamage, UnwritableSaveLoadsAndSaysProgressWillNotBeKept) {
    struct Unwritable {
        const char* name;
        bool folderWritable;
        bool killedRun; // the log of a killed run is left beside the file
    };
    const Unwritable cases[] = {
        {"read-only file", true, false},
        {"read-only folder", false, false},
        {"read-only folder with the log of a killed run", false, true},
    };
    for (const Unwritable& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(fs::path(path_).parent_path());
        fs::create_directories(fs::path(path_).parent_path());
        if (c.killedRun) {
            MakeLoggedStore(path_);
        } else {
            MakeOurStore(path_);
        }
        const std::string bytes = ReadBytes(path_);
        const std::string logBytes = c.killedRun ? ReadBytes(path_ + "-wal") : "";
        const std::string known = c.killedRun ? "k3" : Key(299);

        const std::string report = WithoutWriteAccess(path_, c.folderWritable, [&]() -> std::string {
            std::vector<std::string> warnings;
            auto store = SqliteSaveStore::Open(path_, warnings);
            if (!store) return "no store: " + (warnings.empty() ? std::string() : warnings.front());
            if (warnings.size() != 1) return "expected one warning, got " + std::to_string(warnings.size());
            if (warnings[0].find("will not be kept") == std::string::npos ||
                warnings[0].find(path_) == std::string::npos)
                return "warning: " + warnings[0];
            if (!store->Find(known) || !store->Find(Key(0))) return "progress not loaded";
            if (store->KeepsSaves()) return "claims to keep saves";
            std::vector<std::string> later;
            store->onWarning = [&later](const std::string& w) { later.push_back(w); };
            {
                SaveGroup group(*store);
                store->SaveInt(Key(0), 999);
                store->SaveInt("new", 1);
            }
            store->SaveInt("new", 2);
            if (store->LoadInt(Key(0), 0) != 999 || store->LoadInt("new", 0) != 2)
                return "saves not in memory";
            if (!later.empty()) return "said it again: " + later.front();
            return "";
        });
        EXPECT_EQ(report, "");
        EXPECT_EQ(ReadBytes(path_), bytes);
        if (c.killedRun) {
            EXPECT_EQ(ReadBytes(path_ + "-wal"), logBytes);
        }
        auto store = Open(); // with the right to write again: the progress as it was
        ASSERT_TRUE(store);
        EXPECT_EQ(store->LoadInt(Key(0), -1), 0);
        EXPECT_TRUE(store->Find(known));
        EXPECT_FALSE(store->Find("new"));
    }
}

// ---------------------------------------------------------------------------------------------

// A kill at each write, sync and truncation of a group's commit and of the checkpoint after it,
// and in the middle of each write: the next launch finds the group all there or not at all, and
// no damage (a kill is not damage).
TEST_F(SaveDamage, KillAtEveryDiskStepOfACommitKeepsTheGroupWholeOrAbsent) {
    {
        auto store = Open();
        ASSERT_TRUE(store);
        SaveGroup group(*store);
        store->SaveInt("ammountMoney", 100);
        store->SaveInt("indexPrice", 0);
        for (int i = 0; i < 15; ++i)
            store->SaveUnitType("i.unitType" + std::to_string(i), 0);
    }
    const std::string base = path_ + ".base";
    fs::copy_file(path_, base);
    int killed = 0;
    for (int step = 1;; ++step) {
        bool finished = false;
        for (bool torn : {false, true}) {
            SCOPED_TRACE("step " + std::to_string(step) + (torn ? " torn" : ""));
            for (const char* side : {"-wal", "-shm"})
                fs::remove(path_ + side);
            fs::copy_file(base, path_, fs::copy_options::overwrite_existing);
            const int code = InChild([&] {
                FaultVfs::Install();
                std::vector<std::string> warnings;
                auto store = SqliteSaveStore::Open(path_, warnings);
                FaultVfs::Arm(step, torn);
                {
                    SaveGroup group(*store);
                    store->SaveInt("ammountMoney", 50);
                    store->SaveInt("indexPrice", 1);
                    store->SaveUnitType("i.unitType7", 1);
                    for (int i = 0; i < 200; ++i) // enough to span several pages
                        store->SaveInt("a key long enough to fill pages " + std::to_string(i), i);
                }
                store->Checkpoint();
            });
            ASSERT_TRUE(code == 0 || code == FaultVfs::kKilled) << code;
            finished = code == 0;
            killed += code == FaultVfs::kKilled;

            auto store = Open(); // no warning: nothing is damaged
            ASSERT_TRUE(store);
            const bool done = store->LoadInt("indexPrice", -1) == 1;
            EXPECT_EQ(store->LoadInt("ammountMoney", -1), done ? 50 : 100);
            EXPECT_EQ(store->LoadUnitType("i.unitType7", -1), done ? 1 : 0);
            EXPECT_EQ(store->Entries().size(), done ? 217u : 17u);
            if (finished) {
                EXPECT_TRUE(done);
            }
            if (HasFailure()) return;
        }
        if (finished) break;
    }
    EXPECT_GE(killed, 8); // the commit and the checkpoint took several steps each
}
