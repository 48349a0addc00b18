// Every asset file, broken in each way a designer's edit can break it: the load stops with one
// message that names the file and the field. Each case edits a fresh copy of assets/.

#include "content/Assets.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unistd.h>

namespace GameTest {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Owns one scratch folder for as long as it lives: the constructor fills it and the destructor
// deletes it with whatever a test left inside. Keep an object where it is declared, since a copied
// object would hold the same path and the first of the two to go would delete the folder under the
// other.
class AssetCopy {
public:
    // The process id keeps test runs going at the same time apart, and the counter keeps copies
    // within one run apart: process 4120 makes ranks-assets-4120-0, then ranks-assets-4120-1.
    AssetCopy() {
        dir_ = fs::temp_directory_path() /
               ("ranks-assets-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        // Process ids come round again, so a run that died before its destructors may have left a
        // folder of this name. fs::copy without options fails on a file that already exists, so
        // the old folder has to go first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // RANKS_ASSETS_SOURCE has to be defined by the build as the folder of the real assets. It
        // is only read here; edits go to the copies.
        for (const auto& e : fs::directory_iterator(RANKS_ASSETS_SOURCE))
            fs::copy(e.path(), dir_ / e.path().filename());
    }
    ~AssetCopy() { fs::remove_all(dir_); }
    std::string folder() const { return dir_.string(); }
    fs::path File(const std::string& name) const { return dir_ / name; }
    // Takes the text as it stands, without parsing. A file that cannot be opened gives an empty
    // string, on which Json::parse throws in the fault loop, so a misspelt file name in the table
    // fails the test.
    std::string Read(const std::string& name) const {
        std::ifstream in(File(name));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Replaces the whole content. The stream is a temporary that closes at the end of the
    // statement, so the text is on disk before LoadAssets opens the file.
    void Write(const std::string& name, const std::string& text) const { std::ofstream(File(name)) << text; }

private:
    // Shared by all copies in the process and never reset, so a folder name is not used twice in a
    // run. A plain int is enough while copies are made on one thread.
    static inline int counter_ = 0;
    fs::path dir_;
};

// An edit of one file's parsed content, or of its raw text when `raw` is set.
struct Fault {
    // The three text members are borrowed pointers, not copies. The table passes string literals,
    // which outlive it; a pointer into a temporary string would dangle by the time the loop reads
    // it.
    const char* file;
    const char* what;
    // Changes the parsed tree in place. Each fault sets either this or `raw`, and the loop calls
    // this one whenever `raw` is empty, so a fault with neither would throw
    // std::bad_function_call.
    std::function<void(Json&)> edit;
    // Gets the file's whole text and returns the whole new text. It serves the faults a parsed
    // tree cannot hold: broken syntax, a key given twice, a number too large for a double.
    std::function<std::string(const std::string&)> raw;
    const char* field; // as the message names it; empty for a fault of the file as a whole
};

// The nullptr makes an empty std::function for `raw`, which is what sends the loop down the parse,
// edit and dump path.
Fault Edit(const char* file, const char* what, std::function<void(Json&)> edit, const char* field) {
    return {file, what, std::move(edit), nullptr, field};
}
// The mirror of Edit: `edit` stays empty and the text goes to disk just as the function returns
// it, with no JSON library in between to repair or reorder it.
Fault Text(const char* file, const char* what, std::function<std::string(const std::string&)> raw,
           const char* field) {
    return {file, what, nullptr, std::move(raw), field};
}
// Cut off in the middle: no longer JSON.
Fault Broken(const char* file) {
    // A text of 101 characters keeps its first 50, so the brace that closes the outer object is
    // lost. No field can be blamed for that, hence the empty name.
    return Text(
        file, "broken JSON", [](const std::string& t) { return t.substr(0, t.size() / 2); }, "");
}
// Works on a top-level key, which is also the field the error must name; a nested key needs Edit
// with its own path. Erasing a key that is not there changes nothing, so a misspelt key shows up
// as a case that loaded.
Fault Missing(const char* file, const char* key) {
    return Edit(
        file, "missing field", [key](Json& j) { j.erase(key); }, key);
}
// The place is written twice in two notations: `pointer` as a JSON pointer such as /prices/1,
// `field` as the error spells it, prices[1]. Assigning through a pointer creates a last key that
// does not exist yet. The misspelt layer field relies on this, but a typing error in a pointer
// also adds a new key instead of changing the intended one.
Fault Set(const char* file, const char* what, const char* pointer, Json value, const char* field) {
    return Edit(
        file, what, [pointer, value](Json& j) { j[Json::json_pointer(pointer)] = value; }, field);
}

// The ground the fault cases stand on: an unedited copy loads, so an error in one of them comes
// from its edit and not from the copying or the shipped values.
TEST(AssetFaults, TheShippedFilesLoad) {
    AssetCopy copy;
    EXPECT_NO_THROW(Content::LoadAssets(copy.folder()));
}

// Runs a table of single edits through one loop. A new rule in the loader needs just a new row, as
// long as the row breaks that rule alone; with two rules broken, the field named would depend on
// the order of the checks.
TEST(AssetFaults, EachFaultNamesItsFileAndField) {
    // Where a rule joins several values, the row fixes which one is blamed: a hold of 9.99 is
    // reported on the whole layer, effects[3].layers[0], and a tempo of 30 on music[0].steps. Rows
    // that erase by index need that element to exist, because the JSON library throws on an index
    // past the end; shortening a shipped list can therefore break a row here.
    const Fault faults[] = {
        Missing("boot.json", "progressAnimationMultiplier"),
        Set("boot.json", "wrong type", "/progressAnimationMultiplier", "fast", "progressAnimationMultiplier"),
        Set("boot.json", "out of range", "/progressAnimationMultiplier", 0, "progressAnimationMultiplier"),
        Text(
            "boot.json", "a number beyond a double, which the reader takes for broken JSON",
            [](const std::string&) { return R"({"progressAnimationMultiplier": 1e999})"; }, ""),
        Broken("boot.json"),

        Missing("economy.json", "startMoney"),
        Set("economy.json", "wrong type", "/startCrystals", "many", "startCrystals"),
        Set("economy.json", "a fraction for a whole number", "/startMoney", 150.5, "startMoney"),
        Set("economy.json", "out of range", "/startMoney", -5, "startMoney"),
        Set("economy.json", "beyond an int", "/startMoney", 3000000000LL, "startMoney"),
        Set("economy.json", "no prices", "/prices", Json::array(), "prices"),
        Set("economy.json", "a price that is not a number", "/prices/1", "x", "prices[1]"),
        Set("economy.json", "a price below the one before", "/prices/1", 1, "prices[1]"),
        Set("economy.json", "a free first price", "/prices/0", 0, "prices[0]"),
        Broken("economy.json"),

        Missing("settings.json", "vibrationOff"),
        Missing("settings.json", "soundOff"),
        Set("settings.json", "wrong type", "/wholeNumbers", 1, "wholeNumbers"),
        Set("settings.json", "sensitivity above the slider's end", "/sensitivity", 5.0, "sensitivity"),
        Set("settings.json", "slider ending below its start", "/sliderMax", 0.1, "sliderMax"),
        Set("settings.json", "negative slider start", "/sliderMin", -1, "sliderMin"),
        Broken("settings.json"),

        Missing("grid.json", "columns"),
        Set("grid.json", "wrong type", "/rows", "3", "rows"),
        Set("grid.json", "no columns", "/columns", 0, "columns"),
        Set("grid.json", "spacing out of range", "/spacing", 50, "spacing"),
        Edit(
            "grid.json", "a roster a cell short", [](Json& j) { j["defaultRoster"].erase(0); },
            "defaultRoster"),
        Set("grid.json", "a roster level past the top", "/defaultRoster/3", 10, "defaultRoster[3]"),
        Broken("grid.json"),

        Missing("soldiers.json", "levels"),
        Edit(
            "soldiers.json", "a level without its colour", [](Json& j) { j["levels"][2].erase("color"); },
            "levels[2].color"),
        Set("soldiers.json", "a colour of two numbers", "/levels/1/color", Json::array({1, 1}),
            "levels[1].color"),
        Set("soldiers.json", "a colour channel past 1", "/levels/1/color/0", 2.0, "levels[1].color"),
        Set("soldiers.json", "scale out of range", "/levels/4/scale", 10, "levels[4].scale"),
        Set("soldiers.json", "levels out of order", "/levels/0/level", 2, "levels[0].level"),
        Edit(
            "soldiers.json", "eight levels", [](Json& j) { j["levels"].erase(8); }, "levels"),
        Text(
            "soldiers.json", "a list, not an object", [](const std::string&) { return "[]"; }, ""),
        Broken("soldiers.json"),

        Missing("rewards.json", "battle"),
        Set("rewards.json", "a scene's rewards that are not an object", "/battle", 5, "battle"),
        Edit(
            "rewards.json", "a missing amount", [](Json& j) { j["tutorialBattle"].erase("maxMoney"); },
            "tutorialBattle.maxMoney"),
        Set("rewards.json", "a negative reward", "/battle/minimalMoney", -25, "battle.minimalMoney"),
        Set("rewards.json", "a reward beyond the spray", "/battle/maxCrystall", 1000000,
            "battle.maxCrystall"),
        // The minimal amounts pay a loss: never more than a win.
        Set("rewards.json", "a loss paying more money", "/battle/minimalMoney", 400, "battle.minimalMoney"),
        Set("rewards.json", "a loss paying more crystals", "/tutorialBattle/minimalCrystall", 60,
            "tutorialBattle.minimalCrystall"),
        Broken("rewards.json"),

        Missing("tutorial.json", "dummyHealth"),
        Set("tutorial.json", "a dummy that cannot be hit down", "/dummyHealth", 0, "dummyHealth"),
        Set("tutorial.json", "a training spell that never charges", "/heroSpell", 0, "heroSpell"),
        Edit(
            "tutorial.json", "five lessons", [](Json& j) { j["parts"].erase(5); }, "parts"),
        Set("tutorial.json", "an empty lesson", "/parts/2", "", "parts[2]"),
        Set("tutorial.json", "a lesson that is not a text", "/parts/0", 7, "parts[0]"),
        Set("tutorial.json", "a lesson with a tab", "/parts/4", "Tap\tit", "parts[4]"),
        Set("tutorial.json", "a lesson too long to show", "/parts/1", std::string(500, 'a'), "parts[1]"),
        Broken("tutorial.json"),

        Missing("heroes.json", "selectedHero"),
        Edit(
            "heroes.json", "three heroes", [](Json& j) { j["heroes"].erase(3); }, "heroes"),
        Set("heroes.json", "an empty identifier", "/heroes/1/idHero", "", "heroes[1].idHero"),
        Set("heroes.json", "an identifier with a space", "/heroes/1/idHero", "a b", "heroes[1].idHero"),
        Set("heroes.json", "two heroes with one identifier", "/heroes/2/idHero", "Kinght",
            "heroes[2].idHero"),
        Set("heroes.json", "an unknown hero type", "/heroes/0/heroType", "Pirate", "heroes[0].heroType"),
        Set("heroes.json", "two heroes of one type", "/heroes/3/heroType", "Cosak", "heroes[3].heroType"),
        Set("heroes.json", "a level of zero", "/heroes/2/level", 0, "heroes[2].level"),
        Set("heroes.json", "no hit points", "/heroes/2/health", 0, "heroes[2].health"),
        Set("heroes.json", "a hero for sale for free", "/heroes/1/price", 0, "heroes[1].price"),
        Set("heroes.json", "an upgrade step that is not a number", "/heroes/0/powerUpgrades/stats/2", "big",
            "heroes[0].powerUpgrades.stats[2]"),
        Set("heroes.json", "a spell time of zero", "/heroes/1/spellUpgrades/stats/0", 0,
            "heroes[1].spellUpgrades.stats[0]"),
        Edit(
            "heroes.json", "fewer prices than steps",
            [](Json& j) { j["heroes"][2]["healthUpgrades"]["price"].erase(0); },
            "heroes[2].healthUpgrades.price"),
        Set("heroes.json", "a negative price", "/heroes/3/healthUpgrades/price/4", -1,
            "heroes[3].healthUpgrades.price[4]"),
        Edit(
            "heroes.json", "an upgrade list missing", [](Json& j) { j["heroes"][0].erase("spellUpgrades"); },
            "heroes[0].spellUpgrades"),
        Set("heroes.json", "a selected hero not owned", "/selectedHero", 2, "selectedHero"),
        Set("heroes.json", "a selected hero past the last", "/selectedHero", 4, "selectedHero"),
        Missing("heroes.json", "controls"),
        Edit(
            "heroes.json", "one attack move",
            [](Json& j) { j["heroes"][1]["attackMoves"] = Json::array({j["heroes"][1]["attackMoves"][0]}); },
            "heroes[1].attackMoves"),
        Edit(
            "heroes.json", "two moves of one name",
            [](Json& j) {
                // Copies the name from the first move instead of writing it out, so the two stay
                // equal when the shipped name changes. The second move is the one blamed, since
                // the first was unique when it was read.
                j["heroes"][2]["attackMoves"][1]["name"] = j["heroes"][2]["attackMoves"][0]["name"];
            },
            "heroes[2].attackMoves[1].name"),
        Set("heroes.json", "a swing of no known path", "/heroes/0/attackMoves/0/path", "Sideways",
            "heroes[0].attackMoves[0].path"),
        Set("heroes.json", "a standing run", "/heroes/3/runSpeed", 0, "heroes[3].runSpeed"),
        Set("heroes.json", "no delay between attacks", "/controls/dilayAttack", 0, "controls.dilayAttack"),
        Broken("heroes.json"),

        Missing("sounds.json", "effects"),
        Set("sounds.json", "a sound the game plays is missing", "/effects/0/name", "click", "effects"),
        Set("sounds.json", "two sounds of one name", "/effects/1/name", "button", "effects[1].name"),
        Set("sounds.json", "a loop named like an effect", "/music/0/name", "coin", "music[0].name"),
        Set("sounds.json", "an unknown wave", "/effects/2/layers/0/wave", "organ",
            "effects[2].layers[0].wave"),
        Set("sounds.json", "a misspelt layer field", "/effects/2/layers/0/frequncy", 300,
            "effects[2].layers[0].frequncy"),
        Set("sounds.json", "an unheard frequency", "/effects/0/layers/0/frequency", 5,
            "effects[0].layers[0].frequency"),
        Set("sounds.json", "a cutoff below hearing", "/effects/0/layers/0/lowpass", 10,
            "effects[0].layers[0].lowpass"),
        Set("sounds.json", "a peak past full scale", "/effects/3/peak", 1.5, "effects[3].peak"),
        Set("sounds.json", "a pitch spread past an octave", "/effects/6/vary", 13, "effects[6].vary"),
        Set("sounds.json", "a sound without layers", "/effects/3/layers", Json::array(), "effects[3].layers"),
        Set("sounds.json", "a layer too long", "/effects/3/layers/0/hold", 9.99, "effects[3].layers[0]"),
        Set("sounds.json", "a note that is none", "/music/0/tracks/0/notes", "C4 H4 . .",
            "music[0].tracks[0].notes[1]"),
        Set("sounds.json", "a hold with no note before it", "/music/0/tracks/0/notes", ". - C4 -",
            "music[0].tracks[0].notes[1]"),
        Set("sounds.json", "a pattern that does not fit the loop", "/music/0/tracks/0/notes", "C4 - E4",
            "music[0].tracks[0].notes"),
        Set("sounds.json", "a loop longer than a minute", "/music/0/tempo", 30, "music[0].steps"),
        Broken("sounds.json"),

        // A key given twice: which value was meant is anyone's guess.
        Text(
            "settings.json", "a key given twice",
            [](const std::string& t) { return "{\"sensitivity\": 2," + t.substr(t.find('{') + 1); },
            "sensitivity"),
        Text(
            "heroes.json", "a key given twice inside a hero",
            [](const std::string& t) {
                // Edited as text because a parsed object keeps one value for a key, so the
                // duplicate would vanish before it reached the file.
                std::string edited = t;
                // The closing quote in the search keeps it from stopping at "powerUpgrades". The
                // first hit is in the first hero, so "power": 5 there becomes "power": 99,
                // "power": 5, and heroes[0] is named.
                edited.insert(edited.find("\"power\""), "\"power\": 99, ");
                return edited;
            },
            "heroes[0].power"),
        Text(
            "army.json", "a key given twice in a list's object",
            [](const std::string& t) {
                // The extra key goes into the second level and not the first, which also checks
                // that the index in the reported path is counted and not fixed at 0.
                std::string edited = t;
                // The inner find gives the first "formation" and the search resumes one character
                // later: with the first at 40 it starts at 41, so it cannot hit the same one
                // again.
                const auto second = edited.find("\"formation\"", edited.find("\"formation\"") + 1);
                // The inserted text ends with its own comma, so the file stays valid JSON and the
                // repeated "soldiers" is all that is wrong with it.
                edited.insert(second, "\"soldiers\": [3], ");
                return edited;
            },
            "levels[1].soldiers"),
    };
    // Each pass builds, breaks, loads and deletes its own folder, so no fault can hide or cause
    // another and rows may stand in any order.
    for (const Fault& f : faults) {
        // All rows fail on the same source lines, so the trace is what tells which row a failure
        // belongs to.
        SCOPED_TRACE(std::string(f.file) + ": " + f.what);
        AssetCopy copy;
        const std::string original = copy.Read(f.file);
        // A std::function tests as false when empty, so this picks the path by which helper built
        // the row.
        if (f.raw) {
            copy.Write(f.file, f.raw(original));
        } else {
            // Parsing and editing stand outside the try below: an exception here means the row or
            // the shipped file is at fault, and must not be taken for the loader's answer.
            Json json = Json::parse(original);
            f.edit(json);
            // Dumping lays the file out afresh, with object keys sorted by name, so these rows do
            // not depend on how the shipped file is formatted.
            copy.Write(f.file, json.dump(2));
        }
        try {
            Content::LoadAssets(copy.folder());
            // Reached only if nothing was thrown. ADD_FAILURE records the failure and carries on,
            // so one run lists all the faults that slip through.
            ADD_FAILURE() << "loaded";
        } catch (const Content::AssetError& e) {
            EXPECT_EQ(e.file, f.file);
            // Compared in full, so naming just the parent, heroes[2] for heroes[2].level, does not
            // pass.
            EXPECT_EQ(e.field, f.field);
            const std::string message = e.what();
            EXPECT_NE(message.find(f.file), std::string::npos) << message;
            // For a fault of the whole file the field is empty, and an empty string is found at
            // position 0 of any text, so this check then passes by itself.
            EXPECT_NE(message.find(f.field), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        } catch (const std::exception& e) {
            // A JSON library exception that escapes the loader ends up here: it would stop the
            // load too, but without the file and field a designer needs.
            ADD_FAILURE() << "not an asset error: " << e.what();
        }
    }
}

// Checks the one fault the table cannot express, since its rows always write the file back. The
// field is expected empty because there is no content to point into.
TEST(AssetFaults, AMissingFileIsNamed) {
    for (const char* file : {"boot.json", "economy.json", "settings.json", "grid.json", "soldiers.json",
                             "heroes.json", "rewards.json", "tutorial.json"}) {
        SCOPED_TRACE(file);
        AssetCopy copy;
        // fs::remove returns false for a name that is not there instead of throwing, so a misspelt
        // entry in the list would show up as a load that succeeded.
        fs::remove(copy.File(file));
        try {
            Content::LoadAssets(copy.folder());
            ADD_FAILURE() << "loaded";
        } catch (const Content::AssetError& e) {
            EXPECT_EQ(e.file, file);
            EXPECT_EQ(e.field, "");
        }
    }
}

} // namespace
} // namespace GameTest
