// Whole games killed at random moments: the built-in player plays on one save and is killed with
// SIGKILL again and again, each time relaunched on the same save. Every relaunch starts; the save
// it finds holds exactly what the game had saved up to some moment before the kill (the trace's
// `save` lines, printed before each commit, say what); a purchase is never paid without its
// soldier, nor a soldier kept without its payment; and a hero's level and progress always count
// the upgrades its buttons have made.

#include "RanksProcess.h"

#include "platform/save/SaveStore.h"
#include "shared/SaveKeys.h"
#include "shared/UnitType.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <unistd.h>

namespace E2E {
namespace {

using Entries = std::map<std::string, std::string>; // key -> "TYPE VALUE"

struct KilledRun {
    bool killed = false; // by our signal, not ended on its own
    std::string out;
};

// Runs ranks with `args`, reading its standard output as it comes, and kills it with SIGKILL
// after `killAfter` of wall time (never, when negative).
KilledRun RunAndKill(const std::vector<std::string>& args, std::chrono::microseconds killAfter,
                     const TempDir& dir) {
    int out[2];
    if (pipe(out) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        const int err = open(dir.File("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, STDERR_FILENO);
        close(out[0]);
        std::vector<char*> argv{const_cast<char*>(RANKS_BINARY)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(RANKS_BINARY, argv.data());
        _exit(127);
    }
    close(out[1]);
    KilledRun run;
    const auto deadline = std::chrono::steady_clock::now() + killAfter;
    bool signalled = false;
    char buffer[65536];
    for (;;) {
        int wait = -1;
        if (killAfter.count() >= 0 && !signalled) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                kill(pid, SIGKILL);
                signalled = true;
            } else {
                wait = static_cast<int>(left.count());
            }
        }
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, wait) == 0) continue;
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        run.out.append(buffer, static_cast<size_t>(n));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (!run.killed) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    return run;
}

// The `save KEY TYPE VALUE` lines of a trace, in order.
std::vector<std::pair<std::string, std::string>> SaveLines(const std::string& out) {
    std::vector<std::pair<std::string, std::string>> saves;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(" save ");
        if (!line.starts_with("T ") || at == std::string::npos || line.find(' ', 2) != at) continue;
        const std::string rest = line.substr(at + 6);
        const size_t space = rest.find(' ');
        saves.emplace_back(rest.substr(0, space), rest.substr(space + 1));
    }
    return saves;
}

Entries OnDisk(const std::string& path) {
    std::vector<std::string> warnings;
    auto store = Platform::SqliteSaveStore::Open(path, warnings);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    Entries entries;
    if (!store) return entries;
    for (const auto& [key, value] : store->Entries())
        entries[key] = std::string(Platform::SaveTypeName(value.type)) + " " + Platform::SaveValueText(value);
    return entries;
}

// How many saves of `saves`, applied in order to `before`, give `disk`; -1 when no number does.
int SavesOnDisk(const Entries& before, const std::vector<std::pair<std::string, std::string>>& saves,
                const Entries& disk) {
    Entries state = before;
    if (state == disk) return 0;
    for (size_t i = 0; i < saves.size(); ++i) {
        state[saves[i].first] = saves[i].second;
        if (state == disk) return static_cast<int>(i + 1);
    }
    return -1;
}

// Soldiers bought and never paid for, or paid for and never kept: the soldiers' worth in
// level-1 soldiers (merging keeps it) less the purchases made. It stays at 0 however a kill falls.
long long UnpaidSoldiers(const Entries& disk) {
    long long worth = 0, bought = 0;
    for (const auto& [key, value] : disk) {
        if (key.starts_with("i.unitType")) {
            const int level = std::stoi(value.substr(value.find(' ') + 1));
            if (level > 0) worth += 1ll << (level - 1);
        }
        if (key == Quillnest::Cor::SaveKeys::IndexPrice)
            bought = std::stoll(value.substr(value.find(' ') + 1));
    }
    return worth - bought;
}

// Heroes whose level and progress disagree with the upgrades their buttons count: each upgrade
// is one step of progress, five steps a level, from the start level 1 of assets/heroes.json.
std::vector<std::string> UpgradesOutOfStep(const Entries& disk) {
    const auto number = [&disk](const std::string& key) {
        auto it = disk.find(key);
        return it == disk.end() ? 0.0 : std::stod(it->second.substr(it->second.find(' ') + 1));
    };
    std::vector<std::string> heroes;
    for (const char* hero : {"Kinght", "Cosak", "Ninja", "DragonKinght"}) {
        const std::string id = hero;
        const double level = disk.count("_heroLvl" + id) ? number("_heroLvl" + id) : 1.0;
        const double steps = (level - 1.0) * 5.0 + number("_heroLvlProgress" + id);
        const double upgrades =
            number("indexLvlSpell" + id) + number("indexLvlHealth" + id) + number("indexLvlPower" + id);
        if (steps != upgrades) heroes.push_back(id);
    }
    return heroes;
}

TEST(KilledGame, EveryRelaunchFindsWhatWasSavedBeforeTheKill) {
    Quillnest::Cor::Helpers::RegisterSaveEnums();
    TempDir dir;
    const std::string save = dir.File("save.db");
    std::mt19937 random(2026);
    // Mostly within the first seconds of a launch (boot, first scene, the first purchases),
    // now and then much later.
    std::uniform_int_distribution<int> early(0, 150'000), late(150'000, 1'500'000);
    Entries before;
    int kills = 0;
    for (int launch = 1; launch <= 24; ++launch) {
        SCOPED_TRACE("launch " + std::to_string(launch));
        const auto killAfter = std::chrono::microseconds(random() % 3 == 0 ? late(random) : early(random));
        const KilledRun run = RunAndKill({"--headless", "--autoplay", "100000", "--save", save, "--seed",
                                          std::to_string(launch), "--trace"},
                                         killAfter, dir);
        ASSERT_TRUE(run.killed) << run.out.substr(0, 300);
        ++kills;
        const Entries disk = OnDisk(save);
        const auto saves = SaveLines(run.out);
        if (run.out.find("T 0.000 scene 0\n") != std::string::npos) {
            const int committed = SavesOnDisk(before, saves, disk);
            EXPECT_GE(committed, 0) << "the save holds what no moment of the run had saved";
        } else {
            // Killed before its first scene: nothing of this launch can be on disk.
            EXPECT_EQ(disk, before);
        }
        EXPECT_EQ(UnpaidSoldiers(disk), 0);
        EXPECT_TRUE(UpgradesOutOfStep(disk).empty()) << UpgradesOutOfStep(disk).front();
        before = disk;
    }
    EXPECT_GE(kills, 20);

    // The last relaunch plays on and ends by itself, with everything it saved on disk.
    const KilledRun last = RunAndKill(
        {"--headless", "--autoplay", "2", "--save", save, "--seed", "99", "--trace", "--seconds", "600"},
        std::chrono::microseconds(-1), dir);
    EXPECT_FALSE(last.killed);
    EXPECT_NE(last.out.find("\nautoplay "), std::string::npos) << last.out.substr(0, 300);
    Entries after = before;
    for (const auto& [key, value] : SaveLines(last.out))
        after[key] = value;
    const Entries disk = OnDisk(save);
    EXPECT_EQ(disk, after);
    EXPECT_EQ(UnpaidSoldiers(disk), 0);
    EXPECT_TRUE(UpgradesOutOfStep(disk).empty());
}

} // namespace
} // namespace E2E
