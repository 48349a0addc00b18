/*
 * Checks the reader of heroes.json against the shipped file: as it stands it must be accepted, and
 * with one fault put in it must be refused with an error naming the file, the field and what was
 * expected. Both tests parse the file into a JSON tree and hand it to the reader as text again, so
 * the accepted and the spoiled data take the same way in.
 */
#include "content/Assets.h"
#include "content/assets/AssetJson.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace GameTest {
namespace {

using Json = nlohmann::json;

// Reads the file anew on every call, so a case can spoil its copy without touching the next one's.
Json ShippedHeroes() {
    return Json::parse(
        Content::ReadAssetFile(std::filesystem::path(Content::DefaultAssetsFolder()) / "heroes.json"));
}

TEST(HeroesAsset, TheShippedFileHoldsFourDistinctHeroesWithSeveralMoves) {
    // A refused file throws here and fails the test. The number of heroes and the uniqueness of
    // their ids are left to the reader, which refuses both faults, as the table below shows.
    const Content::HeroesAsset heroes =
        Content::ReadHeroesAsset(Content::AssetJson("heroes.json", ShippedHeroes().dump()));
    for (size_t i = 0; i < heroes.heroes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(heroes.heroes[i].idHero.empty());
        EXPECT_GE(heroes.heroes[i].attackMoves.size(), 2u);
    }
}

TEST(HeroesAsset, AFaultNamesTheFieldAndWhatWasExpected) {
    struct Case {
        const char* field;
        std::function<void(Json&)> spoil;
        const char* expected;
    };
    // Each row makes one fault and gives the path the error must name. For a duplicate, the later
    // entry is blamed: when hero 1 takes hero 0's id, the field is heroes[1].idHero.
    const Case cases[] = {
        {"heroes", [](Json& j) { j["heroes"].erase(3); }, "a list of 4 to 4 entries"},
        {"heroes[1].idHero", [](Json& j) { j["heroes"][1]["idHero"] = j["heroes"][0]["idHero"]; },
         "an identifier no other hero has"},
        {"heroes[2].idHero", [](Json& j) { j["heroes"][2]["idHero"] = ""; }, "a name of 1 to 40 characters"},
        {"heroes[3].heroType", [](Json& j) { j["heroes"][3]["heroType"] = 4; }, "a whole number from 0 to 3"},
        {"heroes[0].health", [](Json& j) { j["heroes"][0]["health"] = -5; }, "a number from 1"},
        {"heroes[0].progress", [](Json& j) { j["heroes"][0]["progress"] = 5; }, "a whole number from 0 to 4"},
        {"heroes[1].attackMoves",
         [](Json& j) {
             // The list closes up after the first erase, so index 1 is removed twice and the
             // second and third moves go. That leaves one move, below the minimum of 2, only if
             // the shipped hero has exactly three; a change to its moves must be matched here.
             j["heroes"][1]["attackMoves"].erase(1);
             j["heroes"][1]["attackMoves"].erase(1);
         },
         "a list of 2 to 8 entries"},
        {"heroes[2].attackMoves[1].name",
         [](Json& j) { j["heroes"][2]["attackMoves"][1]["name"] = j["heroes"][2]["attackMoves"][0]["name"]; },
         "a name no other move of this hero has"},
        {"heroes[0].attackMoves[0].path",
         [](Json& j) { j["heroes"][0]["attackMoves"][0]["path"] = "Sideways"; },
         "Forehand, Backhand or Overhead"},
        {"heroes[3].twoBlades", [](Json& j) { j["heroes"][3].erase("twoBlades"); },
         "a value (it is missing)"},
        {"controls.dilayAttack", [](Json& j) { j["controls"]["dilayAttack"] = 0; },
         "a number from 0.05 to 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Json j = ShippedHeroes();
        c.spoil(j);
        // Caught by hand because the error's fields are compared, not just its type. The failure
        // line is reached only when the reader returns without throwing.
        try {
            Content::ReadHeroesAsset(Content::AssetJson("heroes.json", j.dump()));
            ADD_FAILURE() << "accepted";
        } catch (const Content::AssetError& e) {
            EXPECT_EQ(e.file, "heroes.json");
            EXPECT_EQ(e.field, c.field);
            // A substring is enough, so the error may say more than the table does.
            EXPECT_NE(e.expected.find(c.expected), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace GameTest
