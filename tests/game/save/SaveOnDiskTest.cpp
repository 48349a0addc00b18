// What a player's purchase and merge leave on disk: one commit each, and, when the game is
// killed at any disk step of it, a relaunch that finds the action done whole or not at all.

#include "GameFixture.h"
#include "support/FaultVfs.h"
#include "support/KilledChild.h"

#include "economy/Wallet.h"
#include "grid/UnitsButton.h"
#include "settings/SettingsController.h"

#include <filesystem>
#include <random>

namespace GameTest {

namespace fs = std::filesystem;
using Quillnest::Cor::Money::Wallet;

class SaveOnDisk : public GameFixture {
protected:
    void SetUp() override {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("ranks-save-on-disk-" + std::to_string(rd()));
        fs::create_directories(dir_);
        path_ = (dir_ / "save.db").string();
        store.commitProbe = [this](Platform::SaveCommitPoint p) {
            commits += p == Platform::SaveCommitPoint::After;
        };
    }
    void TearDown() override {
        engine.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The save that every run starts from.
    void MakeBase(const std::function<void(Platform::SaveStore&)>& fill) {
        std::vector<std::string> warnings;
        auto file = Platform::SqliteSaveStore::Open(base(), warnings);
        ASSERT_TRUE(file);
        Platform::SaveGroup group(*file);
        fill(*file);
    }

    // Runs `action` on the main scene from a copy of the base save, in a child that is ended at
    // disk step `step` of it (or, `torn`, half-way through that step's write). Returns true when
    // the child was ended, false when the action finished first.
    bool RunKilledAt(int step, bool torn, const std::function<void()>& action) {
        for (const char* side : {"", "-wal", "-shm"})
            fs::remove(path_ + side);
        fs::copy_file(base(), path_);
        const int code = KilledChild::Run([&] {
            FaultVfs::Install();
            std::vector<std::string> warnings;
            auto file = Platform::SqliteSaveStore::Open(path_, warnings);
            LaunchOn(*file, 2);
            Step(2);
            FaultVfs::Arm(step, torn);
            action();
            _exit(0); // killed right after: no quit step
        });
        EXPECT_TRUE(code == 0 || code == FaultVfs::kKilled) << code;
        return code == FaultVfs::kKilled;
    }

    struct Seen {
        int money = 0;
        int index = 0;
        std::vector<int> levels; // per cell
    };
    // Relaunches the main scene on the file, as the next launch does, and reads the progress.
    Seen Relaunch() {
        std::vector<std::string> warnings;
        auto file = Platform::SqliteSaveStore::Open(path_, warnings);
        EXPECT_TRUE(warnings.empty()) << warnings.front(); // a kill is no damage
        Seen seen;
        LaunchOn(*file, 2);
        Step(2);
        seen.money = Wallet::Instance.Get()->Money();
        seen.index = FindComponent<Quillnest::Cor::UnitsButton>()->indexPrice;
        for (int c = 0; c < 15; ++c)
            seen.levels.push_back(Level(c));
        engine.reset();
        return seen;
    }

    // Kills the action at every disk step in turn, whole and torn, and checks each relaunch.
    // Returns the number of kills.
    int KillAtEveryStep(const std::function<void()>& action, const std::function<void(const Seen&)>& check) {
        int kills = 0;
        for (int step = 1; step < 200; ++step) {
            bool finished = false;
            for (bool torn : {false, true}) {
                SCOPED_TRACE("disk step " + std::to_string(step) + (torn ? ", torn" : ""));
                finished = !RunKilledAt(step, torn, action);
                kills += finished ? 0 : 1;
                check(Relaunch());
                if (HasFailure()) return kills;
            }
            if (finished) break;
        }
        return kills;
    }

    std::string base() const { return (dir_ / "base.db").string(); }

    fs::path dir_;
    std::string path_;
    int commits = 0;
};

// Counts a level-k soldier as 2^(k-1) level-1 soldiers: a merge neither makes nor loses any.
int Mass(const std::vector<int>& levels) {
    int mass = 0;
    for (int level : levels)
        mass += level > 0 ? 1 << (level - 1) : 0;
    return mass;
}

int Soldiers(const std::vector<int>& levels) {
    return static_cast<int>(std::count_if(levels.begin(), levels.end(), [](int l) { return l > 0; }));
}

TEST_F(SaveOnDisk, PurchaseMergeGridAndSettingsAreOneCommitEach) {
    store.SaveInt("ammountMoney", 1000);
    store.SaveUnitType("i.unitType0", 1);
    store.SaveUnitType("i.unitType1", 1);
    Launch(2);
    Step(2);
    commits = 0;
    saves.clear();
    Click("BuyButton");
    EXPECT_EQ(commits, 1);
    // The trace keeps one line per save, in the order they are made.
    ASSERT_GE(saves.size(), 3u + 225u);
    EXPECT_EQ(saves[0].rfind("ammountMoney int ", 0), 0u) << saves[0];
    EXPECT_EQ(saves[1].rfind("ammountCrystall int ", 0), 0u) << saves[1];
    EXPECT_EQ(saves[2], "indexPrice int 1");
    EXPECT_EQ(saves[3], "i.unitType0 UnitType 1");

    commits = 0;
    Press(CellPoint(0));
    MoveTo(CellPoint(0), CellPoint(1), 0.5);
    Release(CellPoint(1));
    EXPECT_EQ(Level(1), 2);
    EXPECT_EQ(commits, 1);

    commits = 0;
    Wallet::Instance.Get()->CrystallPlus(5);
    EXPECT_EQ(commits, 1);

    commits = 0;
    Quillnest::Cor::Settings::SettingsController::Instance.Get()->SetSensetivety(0.5f);
    EXPECT_EQ(commits, 1);

    Press(CellPoint(1)); // a move onto an empty cell saves nothing by itself
    MoveTo(CellPoint(1), CellPoint(2), 0.4);
    Release(CellPoint(2));
    RunFor(0.6);
    ASSERT_EQ(Level(2), 2);
    commits = 0;
    Click("BattleButton");
    RunFor(3.0);
    EXPECT_EQ(commits, 1); // the grid save 2.8 s later: both changed slots at once
    EXPECT_EQ(store.LoadUnitType("i.unitType1", -1), 0);
    EXPECT_EQ(store.LoadUnitType("i.unitType2", -1), 2);
}

// A purchase is paid, spawned and counted together: a kill at any disk step of it leaves a
// soldier for every purchase paid, and the price index equal to the purchases paid.
TEST_F(SaveOnDisk, KilledDuringAPurchaseKeepsMoneySoldierAndIndexInStep) {
    const int price = assets.economy.prices[0];
    MakeBase([](Platform::SaveStore& s) { s.SaveInt("ammountMoney", 1000); });
    const int kills = KillAtEveryStep([this] { Click("BuyButton"); },
                                      [price](const Seen& seen) {
                                          ASSERT_TRUE(seen.index == 0 || seen.index == 1) << seen.index;
                                          EXPECT_EQ(Soldiers(seen.levels), seen.index);
                                          EXPECT_EQ(seen.money, 1000 - seen.index * price);
                                      });
    EXPECT_GE(kills, 6);
}

// A merge takes two soldiers and gives one of the next level: a kill at any disk step of it
// leaves both or the merged one, never one, three or none.
TEST_F(SaveOnDisk, KilledDuringAMergeNeitherMakesNorLosesASoldier) {
    MakeBase([](Platform::SaveStore& s) {
        s.SaveUnitType("i.unitType0", 1);
        s.SaveUnitType("i.unitType1", 1);
    });
    const int kills = KillAtEveryStep(
        [this] {
            Press(CellPoint(0));
            MoveTo(CellPoint(0), CellPoint(1), 0.5);
            Release(CellPoint(1));
        },
        [](const Seen& seen) {
            EXPECT_EQ(Mass(seen.levels), 2);
            const bool merged = seen.levels[1] == 2;
            EXPECT_EQ(Soldiers(seen.levels), merged ? 1 : 2);
            if (!merged) {
                EXPECT_EQ(seen.levels[0], 1);
                EXPECT_EQ(seen.levels[1], 1);
            }
        });
    EXPECT_GE(kills, 4);
}

} // namespace GameTest
