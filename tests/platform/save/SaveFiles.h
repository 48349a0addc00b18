#pragma once
// Helpers for the save store's file tests: a temp folder per test, raw bytes, plain SQL on a
// file, a look at the write-ahead log's frames, and a forked child that ends like a killed app.

#include "platform/save/SaveStore.h"
#include "support/KilledChild.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace SaveFiles {

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs constant SQL on a file with a plain SQLite connection (to build or inspect files).
inline void Sql(const fs::path& p, const std::string& sql, bool keepWal = false) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    if (keepWal) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

inline std::int64_t SqlCount(const fs::path& p, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    std::int64_t n = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return n;
}

inline std::uint32_t Big32(const std::string& bytes, std::size_t at) {
    auto b = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
    };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

struct Frame {
    std::size_t offset;    // of its 24-byte header in the log
    std::uint32_t page;    // the page it holds
    std::uint32_t dbPages; // non-zero: the frame ends a commit
};

// The whole frames of a log, in order.
inline std::vector<Frame> Frames(const std::string& log) {
    std::vector<Frame> frames;
    if (log.size() < 32) return frames;
    const std::size_t frameSize = 24 + Big32(log, 8);
    for (std::size_t at = 32; at + frameSize <= log.size(); at += frameSize)
        frames.push_back({at, Big32(log, at), Big32(log, at + 4)});
    return frames;
}

inline int InChild(const std::function<void()>& body) {
    return KilledChild::Run(body);
}

// Registers a small enumeration of its own under SaveType::UnitType while it lives: the store's
// names and range come from whoever registers them.
class ScopedEnum {
public:
    explicit ScopedEnum(Platform::SaveEnumInfo info = {0, {"Empty", "Bronze", "Silver", "Gold"}}) {
        Platform::SaveStore::RegisterEnum(Platform::SaveType::UnitType, std::move(info));
    }
    ~ScopedEnum() { Platform::SaveStore::ForgetEnum(Platform::SaveType::UnitType); }
    ScopedEnum(const ScopedEnum&) = delete;
    ScopedEnum& operator=(const ScopedEnum&) = delete;
};

class Folder : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir_ = fs::temp_directory_path() /
               ("ranks-savestore-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        fs::create_directories(dir_ / "sub");
        path_ = (dir_ / "sub" / "save.db").string();
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_ / "sub", fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    // Opens path_; every warning goes to `warningsOut`, or must not happen.
    std::unique_ptr<Platform::SqliteSaveStore> Open(std::vector<std::string>* warningsOut = nullptr) {
        std::vector<std::string> warnings;
        auto store = Platform::SqliteSaveStore::Open(path_, warnings);
        if (warningsOut)
            *warningsOut = warnings;
        else
            EXPECT_TRUE(warnings.empty()) << warnings.front();
        return store;
    }

    // The names in the save's folder, sorted.
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(fs::path(path_).parent_path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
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

} // namespace SaveFiles
