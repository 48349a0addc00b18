// Hostile input against the real binary: every case ends at once with its exit status and one
// short line on standard error, and leaves the save folder as it was (or absent).

#include "RanksProcess.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace E2E {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Every file under `folder`, with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    // The map is ordered by relative path, so two snapshots compare equal whatever order the
    // iterator visits the entries in. An entry that yields no bytes still stores its name with an
    // empty string, so a stray empty file beside the save also makes the comparison fail.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        files[entry.path().lexically_relative(folder).string()] = bytes.str();
    }
    return files;
}

// A copy of the game's assets in `dir` where `file` is replaced by what `make` puts at its path.
std::string AssetsWith(const TempDir& dir, const std::string& file,
                       const std::function<void(const fs::path&)>& make) {
    // The count runs on across calls, giving each copy its own folder: assets-0, assets-1 and so
    // on. The fs::copy below has no overwrite option, so a reused folder would throw at the first
    // file already there.
    static int copies = 0;
    const fs::path folder = dir.path() / ("assets-" + std::to_string(copies++));
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(RANKS_ASSETS_SOURCE))
        fs::copy(entry.path(), folder / entry.path().filename());
    // The copied file goes first because `make` may create a directory, a pipe or a link, and none
    // of these can take a name already in use.
    fs::remove(folder / file);
    make(folder / file);
    return folder.string();
}

// The stream is a temporary that closes at the end of its statement, so the text is written out
// before the path is returned. Binary mode keeps bytes such as \xff as given.
std::string Script(const TempDir& dir, const std::string& name, const std::string& text) {
    std::ofstream(dir.File(name), std::ios::binary) << text;
    return dir.File(name);
}

// The game's assets with these four amounts as the battle's reward in rewards.json.
std::string RewardsWith(const TempDir& dir, int minimalMoney, int maxMoney, int minimalCrystall,
                        int maxCrystall) {
    // The tutorial's amounts stay fixed with each minimum below its maximum, so a complaint can
    // only come from the battle's four.
    return AssetsWith(dir, "rewards.json", [=](const fs::path& p) {
        std::ofstream(p)
            << R"({"tutorialBattle": {"minimalMoney": 50, "maxMoney": 150, "minimalCrystall": 25,)"
            << R"( "maxCrystall": 50}, "battle": {"minimalMoney": )" << minimalMoney << R"(, "maxMoney": )"
            << maxMoney << R"(, "minimalCrystall": )" << minimalCrystall << R"(, "maxCrystall": )"
            << maxCrystall << "}}";
    });
}

// In the table, status 3 goes with a bad asset folder and status 2 with a bad option or script.
struct Case {
    std::string fault;
    // Called once per case; what it returns is appended to the arguments common to all cases.
    std::function<Args(const TempDir&)> args; // prepares the fault in the folder
    int code;
    // Looked for anywhere in standard error, so the text need not spell out the temporary folder.
    std::string mentions;
};

std::vector<Case> Cases() {
    std::vector<Case> cases = {
        {"asset file is a directory",
         [](const TempDir& d) {
             return Args{"--assets",
                         AssetsWith(d, "grid.json", [](const fs::path& p) { fs::create_directory(p); })};
         },
         3, "grid.json: is a directory, not a file"},
        {"asset file over 4 MiB",
         [](const TempDir& d) {
             return Args{"--assets", AssetsWith(d, "economy.json", [](const fs::path& p) {
                             // Trailing spaces are legal JSON, so size alone is wrong here: 4 <<
                             // 20 is 4194304 spaces, and the object before them takes the file
                             // past 4 MiB.
                             std::ofstream(p) << R"({"startMoney": 10, "startCrystals": 0, "prices": [5]})"
                                              << std::string(4 << 20, ' ');
                         })};
         },
         3, "economy.json: is larger than 4 MiB"},
        {"asset file is a pipe",
         [](const TempDir& d) {
             // Nothing ever writes to this pipe, so a plain blocking open for reading would hang
             // instead of ending at once.
             return Args{"--assets",
                         AssetsWith(d, "boot.json", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); })};
         },
         3, "boot.json: is not a regular file"},
        {"asset file is a link to itself",
         [](const TempDir& d) {
             // Following the link never reaches a file. The expected text stops after the colon
             // because the reason that follows is left open.
             return Args{"--assets",
                         AssetsWith(d, "soldiers.json", [](const fs::path& p) { fs::create_symlink(p, p); })};
         },
         3, "soldiers.json: cannot be read: "},
        {"hero with a move of no known swing",
         [](const TempDir& d) {
             return Args{"--assets", AssetsWith(d, "heroes.json", [](const fs::path& p) {
                             std::ifstream in(fs::path(RANKS_ASSETS_SOURCE) / "heroes.json");
                             std::string text((std::istreambuf_iterator<char>(in)), {});
                             // The 10 characters are the eight letters of Overhead and its two
                             // quotes. Only the first occurrence changes, and it has to be the
                             // second move of the first hero for the expected field to match. If
                             // the word is absent, find gives npos and replace throws, so the case
                             // cannot pass unnoticed.
                             text.replace(text.find("\"Overhead\""), 10, "\"Upward\"");
                             std::ofstream(p) << text;
                         })};
         },
         3,
         "heroes.json: field \"heroes[0].attackMoves[1].path\": expected \"Forehand\", \"Backhand\" or "
         "\"Overhead\""},
        {"asset file nested 4 MiB deep",
         [](const TempDir& d) {
             return Args{"--assets", AssetsWith(d, "settings.json", [](const fs::path& p) {
                             // That is 4194303 brackets, one byte short of 4 MiB, so the size
                             // limit does not apply and the parser itself has to cope with the
                             // depth.
                             std::ofstream(p) << std::string((4 << 20) - 1, '[');
                         })};
         },
         3, "settings.json: is not valid JSON"},
        {"fewer army levels than the cycle needs",
         [](const TempDir& d) {
             return Args{"--assets", AssetsWith(d, "army.json", [](const fs::path& p) {
                             std::ofstream(p) << R"({"levels": [{"formation": "Square", "soldiers": [1]}]})";
                         })};
         },
         3, "army.json: field \"levels\": expected a list of 16"},
        {"a key given twice deep in an asset file",
         [](const TempDir& d) {
             return Args{"--assets", AssetsWith(d, "army.json", [](const fs::path& p) {
                             // The list also has just 2 levels where 16 are expected, so the
                             // repeated key must be reported ahead of the count.
                             std::ofstream(p) << R"({"levels": [{"formation": "Lines", "soldiers": [1]},
                                                     {"formation": "Lines", "soldiers": [1], "soldiers": [9]}]})";
                         })};
         },
         3, "army.json: field \"levels[1].soldiers\": expected a key given once"},
        {"a loss that pays more money than a win",
         [](const TempDir& d) {
             // Money breaks the order, 300 against 250, while crystals keep it, 25 against 50.
             return Args{"--assets", RewardsWith(d, 300, 250, 25, 50)};
         },
         3, "rewards.json: field \"battle.minimalMoney\": expected at most battle.maxMoney (250)"},
        {"bad assets in a folder with a 600-character path",
         [](const TempDir& d) {
             // Three names of 200 characters keep each below the usual 255 limit for one name
             // while the whole passes 600. The expected text closes the quote straight after the
             // first name's letters, so the path must be cut there.
             const fs::path deep =
                 d.path() / std::string(200, 'a') / std::string(200, 'b') / std::string(200, 'c');
             fs::create_directories(deep);
             return Args{"--assets", deep.string()};
         },
         3, "aaaaa\"...: boot.json: is missing"},
        {"a value option given twice",
         [](const TempDir& d) {
             // The test already passes its own --save, which makes this one the second.
             return Args{"--save", d.File("other.db")};
         },
         2, "--save: given twice; it takes one value"},
        {"script is a directory",
         [](const TempDir& d) {
             fs::create_directory(d.path() / "folder");
             return Args{"--script", d.File("folder")};
         },
         2, "folder\": is a directory, not a file"},
        {"script is missing",
         [](const TempDir& d) {
             return Args{"--script", d.File("none.txt")};
         },
         2, "none.txt\": is missing"},
        {"script is a pipe",
         [](const TempDir& d) {
             ::mkfifo(d.File("pipe").c_str(), 0600);
             return Args{"--script", d.File("pipe")};
         },
         2, "pipe\": is not a regular file"},
        {"tiny frame step",
         [](const TempDir&) {
             return Args{"--frame-step", "1e-300"};
         },
         2, "--frame-step"},
        {"huge run time",
         [](const TempDir&) {
             // This is still a finite double, so it has to be refused by range and not by a failed
             // conversion.
             return Args{"--seconds", "1e308"};
         },
         2, "--seconds"},
        {"run time not a number",
         [](const TempDir&) {
             // Standard number parsing accepts nan, and every ordered comparison with it is false,
             // so a check that only asks whether a value is too small or too big would let it in.
             return Args{"--seconds", "nan"};
         },
         2, "--seconds"},
        {"too many frames",
         [](const TempDir&) {
             // 86400 s / 0.000001 s is 86400000000 frames, far over the bound.
             return Args{"--frame-step", "0.000001", "--seconds", "86400"};
         },
         2, "a run has at most 10000000"},
        {"huge script time",
         [](const TempDir& d) {
             return Args{"--script", Script(d, "late.txt", "1 click A\n1e300 quit\n")};
         },
         2, "late.txt:2: time 1e300 is past 86400 s"},
        {"10 MB script line",
         [](const TempDir& d) {
             return Args{
                 "--script",
                 Script(d, "big.txt", "1 click A\n1 click " + std::string(10 << 20, 'B') + "\n2 quit\n")};
         },
         2, "big.txt:2: a line is at most 4096 characters, got \"1 click BBBB"},
        {"non-ASCII bytes in a script line",
         [](const TempDir& d) {
             // Columns count bytes from 1: "1 click Kn" takes ten, so \xc3 is at 11. The later
             // \xb6 and \xff are not mentioned, as the first bad byte ends the reading.
             return Args{"--script", Script(d, "utf8.txt", "1 click Kn\xc3\xb6pfe\xff\n")};
         },
         2, "utf8.txt:1: byte \\xc3 at column 11 is not printable ASCII"},
        {"random play given a script",
         [](const TempDir& d) {
             return Args{"--fuzz", "5", "--script", Script(d, "input.txt", "1 quit\n")};
         },
         2, "--fuzz makes its own input and launches; it takes no --script"},
        {"random play longer than the frame bound",
         [](const TempDir&) {
             // 86400 s / 0.001 s is 86400000 frames, against the bound of 10000000.
             return Args{"--fuzz", "86400", "--frame-step", "0.001"};
         },
         2, "--fuzz 86400 at a frame step of 0.001 s makes 86400000 frames"},
    };
    if (::geteuid() != 0) { // permissions do not hold back root
        cases.push_back({"asset file unreadable",
                         [](const TempDir& d) {
                             return Args{"--assets", AssetsWith(d, "grid.json", [](const fs::path& p) {
                                             std::ofstream(p) << "{}";
                                             // The rights are dropped after the write, since the
                                             // stream could not open the file for writing without
                                             // them.
                                             fs::permissions(p, fs::perms::none);
                                         })};
                         },
                         3, "grid.json: cannot be read: Permission denied"});
    }
    return cases;
}

TEST(BadInput, EndsWithOneShortLineAndLeavesTheSaveAlone) {
    TempDir dir;
    const fs::path kept = dir.path() / "kept";
    const fs::path fresh = dir.path() / "fresh";
    fs::create_directories(kept);
    fs::create_directories(fresh);
    // This good launch saves indexPrice 7, while the bad ones below ask for 99, so one that got as
    // far as saving would alter the kept bytes.
    ASSERT_EQ(RunRanks({"--headless", "--seconds", "0.5", "--save", (kept / "save.db").string(), "--set",
                        "indexPrice=int:7"},
                       dir)
                  .exitCode,
              0);
    const auto before = Snapshot(kept);
    // Without this check an empty folder would equal itself after each case and prove nothing.
    ASSERT_EQ(before.count("save.db"), 1u);

    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.fault);
        // Prepared once, outside the inner loop, so both runs meet the same input and no pipe or
        // folder is made twice.
        const Args extra = c.args(dir);
        // Once with a save file to keep, once with none to create.
        for (const fs::path& folder : {kept, fresh}) {
            Args args = {"--headless", "--set", "indexPrice=int:99", "--save", (folder / "save.db").string()};
            args.insert(args.end(), extra.begin(), extra.end());
            const RunResult run = RunRanks(args, dir);
            EXPECT_EQ(run.exitCode, c.code) << run.err.substr(0, 300);
            EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err.substr(0, 300);
            // One newline in all, together with the ending checked below, means a single complete
            // line.
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err.substr(0, 300);
            EXPECT_TRUE(run.err.starts_with("ranks: ") && run.err.ends_with("\n"));
            // The bound matters most for the 10 MB line and the 600-character path, which would
            // overrun it if echoed whole.
            EXPECT_LT(run.err.size(), 400u);
            EXPECT_TRUE(run.out.empty()) << run.out.substr(0, 300);
        }
        // Checked inside the loop so that the trace names the case that did the damage. The
        // prepared inputs lie beside these two folders, not in them, and so do not disturb the
        // comparison.
        EXPECT_EQ(Snapshot(kept), before);
        EXPECT_TRUE(fs::is_empty(fresh));
    }
}

} // namespace
} // namespace E2E
