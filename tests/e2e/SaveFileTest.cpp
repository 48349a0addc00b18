// The save file as the runner uses it: one game at a time on a save, a save named without a
// folder, keys that only look like the game's, and warnings about a file deep in the folders.

#include "RanksProcess.h"
#include "platform/save/SaveStore.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace E2E {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// True while some process holds the lock beside the save.
bool LockHeld(const std::string& save) {
    const int fd = ::open((save + ".lock").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// A game that plays on and on in the main scene, as a player's open window does.
pid_t StartLongGame(const std::string& save) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl(RANKS_BINARY, RANKS_BINARY, "--headless", "--save", save.c_str(), "--scene", "2", "--seconds",
                "86400", "--frame-step", "0.01", static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// A second game on a save that a first one plays on touches nothing: six purchases there made
// soldiers from nothing once both games had written their grids.
TEST(SaveFile, ASecondGameOnTheSameSaveEndsAtOnceWithStatus4AndWritesNothing) {
    TempDir dir;
    const std::string save = dir.File("save.db");
    ASSERT_EQ(RunRanks({"--headless", "--save", save, "--scene", "2", "--set", "ammountMoney=int:20000",
                        "--seconds", "0.1"},
                       dir)
                  .exitCode,
              0);
    const pid_t first = StartLongGame(save);
    for (int i = 0; i < 500 && !LockHeld(save); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(LockHeld(save));
    const std::string before = Bytes(save) + Bytes(save + "-wal");

    std::string buys;
    for (int i = 1; i <= 6; ++i)
        buys += "0." + std::to_string(i) + " click BuyButton\n";
    const RunResult second = RunRanks({"--headless", "--save", save, "--scene", "2", "--script",
                                       dir.Write("buy.txt", buys + "1 quit\n"), "--dump-save"},
                                      dir);
    EXPECT_EQ(second.exitCode, 4);
    EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;
    EXPECT_NE(second.err.find("is in use by another game"), std::string::npos) << second.err;
    EXPECT_TRUE(second.out.empty()) << second.out;
    EXPECT_EQ(Bytes(save) + Bytes(save + "-wal"), before);

    ::kill(first, SIGKILL); // the lock goes with the process
    ::waitpid(first, nullptr, 0);
    const RunResult after = RunRanks({"--headless", "--save", save, "--seconds", "0.1", "--dump-save"}, dir);
    EXPECT_EQ(after.exitCode, 0) << after.err;
    EXPECT_TRUE(after.err.empty()) << after.err;
    EXPECT_EQ(after.Dump().at("ammountMoney"), "int 20000");
}

// A save named without a folder lies in the current folder.
TEST(SaveFile, ASaveNamedWithoutAFolderIsKeptInTheCurrentOne) {
    TempDir dir;
    const fs::path home = fs::current_path();
    fs::current_path(dir.path());
    const RunResult first = RunRanks({"--headless", "--save", "s.db", "--scene", "2", "--set",
                                      "ammountMoney=int:20000", "--seconds", "0.1"},
                                     dir);
    const RunResult second =
        RunRanks({"--headless", "--save", "s.db", "--seconds", "0.1", "--dump-save"}, dir);
    fs::current_path(home);
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_TRUE(first.err.empty()) << first.err;
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "s.db"));
    EXPECT_EQ(second.Dump().at("ammountMoney"), "int 20000") << second.err;
}

// Keys that the game never writes, made to look like one of its own.
TEST(SaveFile, DumpShowsEveryKeyEscapedSoNoneLooksLikeAnother) {
    TempDir dir;
    const std::string save = dir.File("save.db");
    {
        std::vector<std::string> warnings;
        auto store = Platform::SqliteSaveStore::Open(save, warnings);
        ASSERT_TRUE(store);
        Platform::SaveGroup group(*store);
        store->SaveInt("ammountMoney", 5);
        store->SaveInt(std::string("ammountMoney\0", 13), 6);
        store->SaveInt("ammountMoney ", 7);
        store->SaveInt("ammountMoney\n", 8);
        store->SaveInt("ammount\"Money\\", 9);
    }
    const RunResult run = RunRanks({"--headless", "--save", save, "--seconds", "0.1", "--dump-save"}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* line : {"ammountMoney int 5", "ammountMoney\\x00 int 6", "ammountMoney\\x20 int 7",
                             "ammountMoney\\x0a int 8", "ammount\\\"Money\\\\ int 9"})
        EXPECT_TRUE(run.Has(line)) << line << "\n" << run.out;
}

// A warning about a save deep in the folders quotes its path cut, as every message does.
TEST(SaveFile, WarningsAboutASaveDeepInTheFoldersStayShort) {
    TempDir dir;
    // Within what SQLite opens (512 bytes); twice over the length of a short line.
    const fs::path deep = dir.path() / std::string(100, 'a') / std::string(100, 'b') / std::string(100, 'c');
    fs::create_directories(deep);
    const std::string save = (deep / "save.db").string();
    std::ofstream(save) << "not a save at all, and long enough to be no header either........................"
                           "................................................................................";
    const RunResult run = RunRanks({"--headless", "--save", save, "--seconds", "0.1"}, dir);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("could not be read as a save"), std::string::npos) << run.err;
    EXPECT_LT(run.err.size(), 400u) << run.err;
}

} // namespace
} // namespace E2E
