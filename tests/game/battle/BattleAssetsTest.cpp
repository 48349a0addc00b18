// The battle's tuning files are checked when read: a fault names the file and the field.

#include "content/Assets.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace BattleTest {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Parses the source file anew at each call, so a fault spoils only its own copy and the next row
// starts from the shipped values.
Json Read(const std::string& file) {
    std::ifstream in(fs::path(RANKS_ASSETS_SOURCE) / file);
    return Json::parse(in);
}

// One row of the table: `spoil` edits the parsed document in place, and `field` is the exact path
// the loader must report, with array indices counted from 0.
struct Fault {
    const char* file;
    std::function<void(Json&)> spoil;
    const char* field;
};

TEST(BattleAssets, EveryFaultNamesItsFileAndField) {
    const Fault faults[] = {
        {"army.json", [](Json& j) { j["levels"] = Json(j["levels"].begin(), j["levels"].begin() + 15); },
         "levels"}, // going round from index 15 needs 16
        {"army.json", [](Json& j) { j["levels"][3]["formation"] = "Square"; }, "levels[3].formation"},
        {"army.json", [](Json& j) { j["levels"][3]["formation"] = 1; }, "levels[3].formation"},
        {"army.json", [](Json& j) { j["levels"][0]["soldiers"] = Json::array(); }, "levels[0].soldiers"},
        {"army.json", [](Json& j) { j["levels"][0]["soldiers"] = std::vector<int>(16, 1); },
         "levels[0].soldiers"},
        {"army.json", [](Json& j) { j["levels"][2]["soldiers"][1] = 10; }, "levels[2].soldiers[1]"},
        {"army.json", [](Json& j) { j["levels"][2]["soldiers"][1] = "3"; }, "levels[2].soldiers[1]"},
        {"army.json", [](Json& j) { j["levels"][5].erase("soldiers"); }, "levels[5].soldiers"},
        {"battle.json", [](Json& j) { j["soldiers"][4]["health"] = 0; }, "soldiers[4].health"},
        {"battle.json", [](Json& j) { j["soldiers"][4]["level"] = 6; }, "soldiers[4].level"},
        {"battle.json", [](Json& j) { j["maxTimeAttack"] = 0.5; }, "maxTimeAttack"},
        {"battle.json", [](Json& j) { j.erase("heroHealth"); }, "heroHealth"},
    };
    // The process id in the name keeps two test runs at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("ranks-battle-assets-" + std::to_string(::getpid()));
    for (const Fault& f : faults) {
        SCOPED_TRACE(std::string(f.file) + " " + f.field);
        // Emptied for each row: the previous row's spoiled file must not linger, and fs::copy
        // without options fails on a file that already exists.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The other files are copied unspoiled, so the only fault the loader can meet is the row's
        // own.
        for (const auto& entry : fs::directory_iterator(RANKS_ASSETS_SOURCE))
            fs::copy(entry.path(), folder / entry.path().filename());
        Json spoiled = Read(f.file);
        f.spoil(spoiled);
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before LoadAssets reads it.
        std::ofstream(folder / f.file) << spoiled.dump();
        try {
            Content::LoadAssets(folder.string());
            // Reached only when loading returns normally. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const Content::AssetError& e) {
            EXPECT_EQ(e.file, f.file);
            EXPECT_EQ(e.field, f.field);
        }
    }
    fs::remove_all(folder);
}

TEST(BattleAssets, TheShippedArmiesFitTheirFormationsAndGrowHarder) {
    const Content::Assets assets = Content::LoadAssets(RANKS_ASSETS_SOURCE);
    // Without this an empty list would pass, since the loop below would check nothing.
    ASSERT_GE(assets.army.levels.size(), 20u);
    // Strength as the sum of the soldiers' hit points times their power: never falling.
    double previous = 0.0;
    for (size_t i = 0; i < assets.army.levels.size(); ++i) {
        double strength = 0.0;
        for (int level : assets.army.levels[i].soldiers) {
            // Two soldiers with 10 hit points and power 4 would add 40 each, 80 together.
            const Content::SoldierStats& s = assets.battle.Stats(level);
            strength += s.health * s.power;
        }
        // Equal strength passes, so neighbouring levels may tie. Only a drop is reported, with the
        // index of the weaker level.
        EXPECT_GE(strength, previous) << "level " << i;
        previous = strength;
    }
}

} // namespace
} // namespace BattleTest
