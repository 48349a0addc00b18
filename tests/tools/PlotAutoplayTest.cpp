// plot_autoplay through its binary: autoplay output in, a PNG out; bad input refused with one
// line and exit status 2.

#include "e2e/RanksProcess.h"
#include "window/PngProbe.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace ToolsTest {
namespace {

using WindowTests::CountWhere;
using WindowTests::Near;
using WindowTests::Pixel;

// Runs the built tool as a separate process, so the tests judge it by its exit code, its error
// text and the files it leaves. The path comes from the PLOT_AUTOPLAY_BINARY macro, which the
// build has to define.
E2E::RunResult Plot(const std::vector<std::string>& args, const E2E::TempDir& dir) {
    return E2E::RunProgram(PLOT_AUTOPLAY_BINARY, args, dir);
}

// What a run prints: trace lines and the summary among the battle lines.
const char* kRun = R"(T 0.000 seed 1
battle 1 level 1 won money 400 crystals 70 army 1,1
T 31.250 event OnBattleWin
battle 2 level 2 won money 650 crystals 120 army 2
battle 3 level 3 lost money 750 crystals 140 army 2,1 hero knight
battle 4 level 3 won money 1000 crystals 190 army 2,1,1
autoplay 4 battles won 3 lost 1 level 4 longest-losing-streak 1 game-seconds 80.5
)";
// Battle lines alone, without trace or summary, are enough input. The second battle is lost here
// and won in kRun, so the money differs from there on and the level from battle 3.
const char* kIdleRun = R"(battle 1 level 1 won money 400 crystals 70 army 1,1
battle 2 level 2 lost money 500 crystals 90 army 2
battle 3 level 2 lost money 600 crystals 110 army 2,1
battle 4 level 2 won money 850 crystals 160 army 2,1,1
)";

// The first plain run's colour, and the same lighter for the first idle-hero run.
const Pixel kFirstRun{31, 120, 181};
// Differs from kFirstRun by 89 in red and 54 in green, well beyond the tolerance of 12 used below,
// so pixels of one line are not counted for the other.
const Pixel kFirstIdleRun{120, 174, 211};

TEST(PlotAutoplay, DrawsEachRunInItsOwnStyleOnAPictureOfTheAskedSize) {
    E2E::TempDir dir;
    const std::string png = dir.File("plot.png");
    // Options that describe a run apply to the FILE after them: "seed 1" names the first file and
    // --idle marks the second.
    const E2E::RunResult run =
        Plot({"--out", png, "--size", "640x400", "--title", "Two runs", "--label", "seed 1",
              dir.Write("run.txt", kRun), "--idle", dir.Write("seed1-idle.txt", kIdleRun)},
             dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const WindowTests::Image image = WindowTests::LoadPng(png);
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 400);
    const auto near = [](Pixel target) { return [target](Pixel p) { return Near(p, target, 12); }; };
    EXPECT_GE(CountWhere(image, near(kFirstRun)), 150) << "the plain run's line and legend sample";
    EXPECT_GE(CountWhere(image, near(kFirstIdleRun)), 80) << "the idle run, lighter";
    // Axes, ticks, their numbers and the legend's names in dark ink on white.
    const auto ink = [](Pixel p) { return p.r < 80 && p.g < 80 && p.b < 90; };
    // The plain run's blue has a green part of 120, over the limit of 80, so its line does not add
    // to the ink count.
    EXPECT_GE(CountWhere(image, ink), 600);
    // Only exact white counts: at least 128000 of the 256000 pixels must be bare ground.
    EXPECT_GE(CountWhere(image, [](Pixel p) { return p.r == 255 && p.g == 255 && p.b == 255; }),
              640 * 400 / 2)
        << "a white ground";
}

TEST(PlotAutoplay, BadInputIsRefusedWithOneLineAndNoPicture) {
    E2E::TempDir dir;
    const std::string good = dir.Write("good.txt", kRun);
    // Each case gives the arguments after --out and a piece of text the error has to contain, not
    // the whole message, as paths in it vary with the temporary folder.
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {"missing file", {dir.File("absent.txt")}, "absent.txt: cannot read the file"},
        {"a folder", {dir.path().string()}, "cannot read the file"},
        {"no battle lines",
         {dir.Write("empty.txt", "T 0.000 seed 1\nautoplay 0 battles won 0 lost 0 level 1\n")},
         "empty.txt: no battle lines"},
        {"a level that is no number",
         {dir.Write("level.txt", "battle 1 level x won money 1 crystals 1 army 1\n")},
         "level.txt:1: malformed battle line (bad level)"},
        {"a field missing",
         {dir.Write("short.txt", "battle 1 level 1 won money 1 crystals 1 army 1\nbattle 2 level 2 won\n")},
         "short.txt:2: malformed battle line"},
        {"neither won nor lost",
         {dir.Write("draw.txt", "battle 1 level 1 draw money 1 crystals 1 army 1\n")},
         "the result should be won or lost"},
        {"a negative balance",
         {dir.Write("debt.txt", "battle 1 level 1 won money -5 crystals 1 army 1\n")},
         "bad money"},
        {"a battle out of order",
         {dir.Write("order.txt", "battle 2 level 1 won money 1 crystals 1 army 1\n"
                                 "battle 2 level 2 won money 1 crystals 1 army 1\n")},
         "order.txt:2: battle 2 follows battle 2"},
        {"unknown option", {"--colour", "red", good}, "unknown option \"--colour\""},
        {"--idle naming no file", {good, "--idle"}, "--label and --idle go before the FILE"},
        {"a size too small", {"--size", "10x10", good}, "--size \"10x10\""},
        {"no file", {}, "no input FILE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A name of its own for each case, so a picture found afterwards can only come from that
        // case's run.
        const std::string png = dir.File(std::string(c.name) + ".png");
        std::vector<std::string> args = {"--out", png};
        // With no arguments, as in the "no file" case, the tool gets --out alone.
        args.insert(args.end(), c.args.begin(), c.args.end());
        const E2E::RunResult run = Plot(args, dir);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        // rfind with position 0 looks only at the start, so this is a starts-with test: the prefix
        // must open the message.
        EXPECT_EQ(run.err.rfind("plot_autoplay: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(png));
    }
}

} // namespace
} // namespace ToolsTest
