/*
 * Checks how the command line becomes options: what is accepted, the exact error for what is
 * refused, the help text and the default save path. A parse gives either options or an error. Good
 * input goes through MustParse; bad input is compared with its message word for word, so rewording
 * a message means changing the tables here too.
 */
#include "app/CommandLine.h"
#include "app/Runner.h"
#include "shared/UnitType.h"

#include <gtest/gtest.h>

#include <functional>

namespace App {
namespace {

using Args = std::vector<std::string>;
using Platform::SaveValue;

// Parses arguments that are meant to be good. It uses EXPECT because ASSERT works only in
// functions returning void; a refusal is recorded and the caller goes on with default options
// instead of reading an empty optional.
Options MustParse(const Args& args) {
    CommandLineResult result = ParseCommandLine(args);
    EXPECT_EQ(result.error, "");
    return result.options.value_or(Options{});
}

TEST(CommandLine, DefaultsWithNoArguments) {
    CommandLineResult result = ParseCommandLine({});
    // Stops the test on failure, as the next line dereferences the optional.
    ASSERT_TRUE(result.options);
    const Options& o = *result.options;
    EXPECT_FALSE(o.help || o.headless || o.trace || o.dumpSave || o.fps);
    EXPECT_DOUBLE_EQ(o.frameStep, 1.0 / 60.0);
    EXPECT_TRUE(o.savePath.empty() && o.scriptPath.empty() && o.screenshotPath.empty());
    EXPECT_TRUE(o.sets.empty());
    EXPECT_FALSE(o.scene || o.seed || o.seconds || o.autoplay || o.fuzz || o.frames);
}

TEST(CommandLine, AcceptsGoodValues) {
    struct Case {
        Args args;
        std::function<void(const Options&)> check;
    };
    // Several values sit on the edge of their range. The seed is 2^64 - 1, the largest that fits.
    // A step of 0.000001 s over 10 s makes 10 / 0.000001 = 10000000 frames, exactly the cap, so
    // the smallest step needs a run this short. `--save=x=y.db` splits at its first '=', leaving
    // "x=y.db" as the path, and a lone "-" counts as a value although it starts with a dash.
    const Case cases[] = {
        {{"--headless", "--trace", "--dump-save", "--fps", "--help"},
         [](const Options& o) { EXPECT_TRUE(o.headless && o.trace && o.dumpSave && o.fps && o.help); }},
        {{"--scene", "0"}, [](const Options& o) { EXPECT_EQ(o.scene, 0); }},
        {{"--scene=3"}, [](const Options& o) { EXPECT_EQ(o.scene, 3); }},
        {{"--trace", "--headless", "--trace"}, [](const Options& o) { EXPECT_TRUE(o.trace); }},
        {{"--seed", "18446744073709551615"},
         [](const Options& o) { EXPECT_EQ(o.seed, std::uint64_t{18446744073709551615ull}); }},
        {{"--seconds=2.5"}, [](const Options& o) { EXPECT_EQ(o.seconds, 2.5); }},
        {{"--seconds", "1e2"}, [](const Options& o) { EXPECT_EQ(o.seconds, 100.0); }},
        {{"--frame-step", "1"}, [](const Options& o) { EXPECT_EQ(o.frameStep, 1.0); }},
        {{"--frame-step=0.005"}, [](const Options& o) { EXPECT_EQ(o.frameStep, 0.005); }},
        // The bounds themselves are allowed.
        {{"--seconds", "86400"}, [](const Options& o) { EXPECT_EQ(o.seconds, 86400.0); }},
        {{"--frame-step", "0.000001", "--seconds", "10"},
         [](const Options& o) { EXPECT_EQ(o.frameStep, 1e-6); }},
        {{"--set", "x=float:-0"},
         [](const Options& o) { EXPECT_EQ(o.sets.at(0).value, SaveValue::Float(0.0f)); }},
        {{"--save", "/tmp/a b.db"}, [](const Options& o) { EXPECT_EQ(o.savePath, "/tmp/a b.db"); }},
        {{"--save=x=y.db"}, [](const Options& o) { EXPECT_EQ(o.savePath, "x=y.db"); }},
        {{"--script", "-"}, [](const Options& o) { EXPECT_EQ(o.scriptPath, "-"); }},
        {{"--autoplay", "0"}, [](const Options& o) { EXPECT_EQ(o.autoplay, 0); }},
        {{"--fuzz", "30"}, [](const Options& o) { EXPECT_EQ(o.fuzz, 30.0); }},
        {{"--screenshot", "shot.png", "--frames=10"},
         [](const Options& o) {
             EXPECT_EQ(o.screenshotPath, "shot.png");
             EXPECT_EQ(o.frames, 10);
         }},
        // --help wins over options that would need a partner.
        {{"--frames", "3", "--help"}, [](const Options& o) { EXPECT_TRUE(o.help); }},
    };
    for (const Case& c : cases) {
        // Names the arguments in a failure message, which would otherwise not tell which case
        // failed.
        SCOPED_TRACE(testing::PrintToString(c.args));
        c.check(MustParse(c.args));
    }
}

// Every case is also run through the runner: exit status 2 and this one line on standard error.
TEST(CommandLine, RejectsBadInputWithOneLine) {
    struct Case {
        Args args;
        std::string error;
    };
    // These are the shared openings of the messages; a case adds what was got: the quoted value,
    // or the word nothing when no value followed.
    const std::string scene = "--scene: expected a scene index 0 to 3, got ";
    const std::string seed = "--seed: expected an unsigned 64-bit integer, got ";
    const std::string seconds =
        "--seconds: expected a number of seconds greater than 0 and at most 86400 (24 h), got ";
    const std::string fuzz =
        "--fuzz: expected a number of seconds greater than 0 and at most 86400 (24 h), got ";
    const std::string step = "--frame-step: expected a frame step in seconds from 0.000001 to 1, got ";
    const std::string frames =
        " frames; a run has at most 10000000 (use a longer --frame-step or a shorter run)";
    // A number must match in full: `1x` is refused, not read as 1. `--scene --trace` has no value,
    // since an option follows, yet `--seed -1` does have one. 18446744073709551616 is 2^64, one
    // past the largest seed. The frame cap applies to the quotient: 86400 / 0.001 = 86400000
    // frames, above 10000000. Quoted text is cut at 80 characters: "--" and 78 of the 100 x's,
    // with the dots after the closing quote.
    const Case cases[] = {
        {{"--scene", "7"}, scene + "\"7\""},
        {{"--scene=-1"}, scene + "\"-1\""},
        {{"--scene", "1x"}, scene + "\"1x\""},
        {{"--scene", "+1"}, scene + "\"+1\""},
        {{"--scene", "99999999999"}, scene + "\"99999999999\""},
        {{"--scene"}, scene + "nothing"},
        {{"--scene", "--trace"}, scene + "nothing"},
        {{"--scene", "1\n"}, scene + "\"1\\x0a\""},
        {{"--scene", "1.0"}, scene + "\"1.0\""},
        {{"--scene", "0x1"}, scene + "\"0x1\""},
        {{"--scene", "nan"}, scene + "\"nan\""},
        {{"--seed", "-1"}, seed + "\"-1\""},
        {{"--seed", "18446744073709551616"}, seed + "\"18446744073709551616\""},
        {{"--seed", "+5"}, seed + "\"+5\""},
        {{"--seed", "5 "}, seed + "\"5 \""},
        {{"--seed", "1e3"}, seed + "\"1e3\""},
        {{"--seed", "0x10"}, seed + "\"0x10\""},
        {{"--seed", "inf"}, seed + "\"inf\""},
        {{"--seed="}, seed + "\"\""},
        {{"--seconds", "0"}, seconds + "\"0\""},
        {{"--seconds", "nan"}, seconds + "\"nan\""},
        {{"--seconds", "inf"}, seconds + "\"inf\""},
        {{"--seconds", "1e999"}, seconds + "\"1e999\""},
        {{"--seconds", " 1"}, seconds + "\" 1\""},
        {{"--seconds="}, seconds + "\"\""},
        {{"--seconds", "-inf"}, seconds + "\"-inf\""},
        {{"--seconds", "1e308"}, seconds + "\"1e308\""},
        {{"--seconds", "86400.001"}, seconds + "\"86400.001\""},
        {{"--frame-step", "1.5"}, step + "\"1.5\""},
        {{"--frame-step", "0"}, step + "\"0\""},
        {{"--frame-step", "1e-300"}, step + "\"1e-300\""},
        {{"--frame-step", "0.0000009"}, step + "\"0.0000009\""},
        {{"--frame-step", "nan"}, step + "\"nan\""},
        {{"--frame-step", "inf"}, step + "\"inf\""},
        // Each bound holds, but the two together make a run that would not end in useful time.
        {{"--frame-step", "0.000001", "--seconds", "100"},
         "--seconds 100 at a frame step of 1e-06 s makes 100000000" + frames},
        {{"--seconds", "86400", "--frame-step", "0.001"},
         "--seconds 86400 at a frame step of 0.001 s makes 86400000" + frames},
        {{"--autoplay", "-1"}, "--autoplay: expected a battle count of 0 or more, got \"-1\""},
        {{"--autoplay", "1.5"}, "--autoplay: expected a battle count of 0 or more, got \"1.5\""},
        {{"--autoplay", "inf"}, "--autoplay: expected a battle count of 0 or more, got \"inf\""},
        {{"--fuzz", "-3"}, fuzz + "\"-3\""},
        {{"--fuzz", "nan"}, fuzz + "\"nan\""},
        {{"--fuzz", "1e300"}, fuzz + "\"1e300\""},
        {{"--screenshot", "a.png", "--frames", "0"},
         "--frames: expected a frame count from 1 to 10000000, got \"0\""},
        {{"--screenshot", "a.png", "--frames", "10000001"},
         "--frames: expected a frame count from 1 to 10000000, got \"10000001\""},
        {{"--save="}, "--save: expected a file path, got \"\""},
        {{"--screenshot", "a.png"}, "--screenshot: needs --frames N as well"},
        {{"--frames", "5"}, "--frames: needs --screenshot FILE as well"},
        {{"--headless", "--screenshot", "a.png", "--frames", "1"},
         "--screenshot: needs a window, so it cannot go with --headless"},
        {{"--trace=yes"}, "--trace: takes no value, got \"yes\""},
        // Which of two values was meant is anyone's guess; --set alone adds up.
        {{"--save", "A", "--save", "B"}, "--save: given twice; it takes one value"},
        {{"--scene", "1", "--scene=2"}, "--scene: given twice; it takes one value"},
        {{"--seed=1", "--set", "a=int:1", "--seed", "1"}, "--seed: given twice; it takes one value"},
        {{"--fuzz", "3", "--fuzz", "3"}, "--fuzz: given twice; it takes one value"},
        {{"--assets", "x", "--assets", "y"}, "--assets: given twice; it takes one value"},
        {{"--bogus=3"}, "unknown option \"--bogus\" (ranks --help lists the options)"},
        {{"-h"}, "unknown option \"-h\" (ranks --help lists the options)"},
        {{"--trace", "scene"}, "unexpected argument \"scene\" (options start with --)"},
        // What a message quotes is escaped and cut: one short line whatever was typed.
        {{"--scene", "\"\\\xff\x7f"}, scene + "\"\\\"\\\\\\xff\\x7f\""},
        {{"--" + std::string(100, 'x')},
         "unknown option \"--" + std::string(78, 'x') + "\"... (ranks --help lists the options)"},
        {{"--seed", std::string(1 << 20, '7')}, seed + "\"" + std::string(80, '7') + "\"..."},
    };
    for (const Case& c : cases) {
        // Cut to 200 characters, because one case passes an argument of 1 << 20 = 1048576 digits,
        // which would flood a failure report.
        SCOPED_TRACE(testing::PrintToString(c.args).substr(0, 200));
        CommandLineResult result = ParseCommandLine(c.args);
        EXPECT_FALSE(result.options);
        EXPECT_EQ(result.error, c.error);

        // A capture must be ended by GetCapturedStderr before another can start, so the two calls
        // stay paired in each pass, with only the runner between them.
        testing::internal::CaptureStderr();
        const int code = RunRanks(c.args);
        // Comparing the whole text also rules out a second line, such as a usage hint after the
        // error.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "ranks: " + c.error + "\n");
        EXPECT_EQ(code, kExitBadInput);
    }
}

TEST(CommandLine, SetParsesEachTypeAndAccumulates) {
    struct Case {
        std::string arg;
        std::string key;
        SaveValue value;
    };
    // The type name after '=' decides how the value is read: the 2 in `slot3=UnitType:2` becomes a
    // unit, while the -4 in `money=int:-4` becomes an integer. A key need not be one the game
    // saves under.
    const Case cases[] = {
        {"isFirtLoad=bool:true", "isFirtLoad", SaveValue::Bool(true)},
        {"vibration=bool:false", "vibration", SaveValue::Bool(false)},
        {"money=int:-4", "money", SaveValue::Int(-4)},
        {"sensitivity=float:0.5", "sensitivity", SaveValue::Float(0.5f)},
        {"slot3=UnitType:2", "slot3", SaveValue::Unit(2)},
        // The key ends at the first '='; a ':' before it belongs to the key.
        {"a:b=int:1", "a:b", SaveValue::Int(1)},
    };
    // The six entries go into one command line of twelve arguments, so the checks below also prove
    // that repeats add up and keep their order.
    Args args;
    for (const Case& c : cases)
        args.insert(args.end(), {"--set", c.arg});
    Options options = MustParse(args);
    // Must stop on a mismatch, as the loop indexes `sets` by case number.
    ASSERT_EQ(options.sets.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].arg);
        EXPECT_EQ(options.sets[i].key, cases[i].key);
        EXPECT_EQ(options.sets[i].value, cases[i].value);
    }
}

TEST(CommandLine, SetRejectsMalformedEntries) {
    Quillnest::Cor::Helpers::RegisterSaveEnums(); // as the runner does before it parses
    // `shown` is the argument as the message quotes it, kept apart from `arg` because unprintable
    // bytes come out escaped. One message serves a bad key, type or value alike.
    auto expectRefused = [](const std::string& arg, const std::string& shown) {
        CommandLineResult result = ParseCommandLine({"--set", arg});
        EXPECT_FALSE(result.options) << arg;
        EXPECT_EQ(result.error,
                  "--set: expected KEY=TYPE:VALUE with KEY one printable ASCII word, TYPE bool, "
                  "int, float or UnitType and a VALUE of that type, got \"" +
                      shown + "\"");
    };
    // 2147483648 is 2^31, one past the largest 32-bit int. 1e39 would fit a double but not a
    // float, whose largest value is about 3.4e38. UnitType:10 and UnitType:-1 lie just outside the
    // registered values 0 to 9.
    const std::string bad[] = {
        "=int:1", "money", "money=int", "money=long:1", "money=int:abc", "money=int:", "x=float:1.5x",
        "x=bool:yes", "x=bool:1", "x=int:1.0", "x=int: 1", "x=int:+1", "x=int:2147483648", "x=UnitType:10",
        "x=UnitType:-1",
        // Floats are finite and in range.
        "x=float:nan", "x=float:inf", "x=float:-infinity", "x=float:1e39",
        "a=b=int:1", // keys cannot hold '=': the type here reads as "b=int"
        "a b=int:1", // a key is one printable ASCII word, as --dump-save prints it
    };
    for (const std::string& arg : bad)
        expectRefused(arg, arg);
    // A tab is a control character, so the key is refused and the byte is shown in hexadecimal.
    expectRefused("\tk=int:1", "\\x09k=int:1");
    // One letter, but two bytes in UTF-8, 0xc3 and 0xa4, each escaped on its own.
    expectRefused("k\xc3\xa4=int:1", "k\\xc3\\xa4=int:1");
}

TEST(CommandLine, HelpListsEveryOption) {
    const std::string help = HelpText();
    for (const char* option : {"--help", "--headless", "--frame-step", "--save", "--set", "--scene", "--seed",
                               "--seconds", "--script", "--trace", "--dump-save", "--autoplay", "--fuzz",
                               "--screenshot", "--frames", "--fps"}) {
        // The two spaces before and one after pin the match to an indented help entry, so a longer
        // option name or a mention after a single space does not count.
        EXPECT_NE(help.find(std::string("  ") + option + " "), std::string::npos) << option;
    }
    // The bounds a run is held to are stated.
    for (const char* bound : {"0.000001 to 1 s", "at most 86400 s", "10000000 frames", "16 MiB", "4 MiB"})
        EXPECT_NE(help.find(bound), std::string::npos) << bound;
}

TEST(CommandLine, DefaultSavePathFollowsDataHome) {
    struct Case {
        // Null stands for a variable that is not set. Both values are passed in, so the cases do
        // not depend on the environment the test runs in.
        const char* xdgDataHome;
        const char* home;
        std::string path;
    };
    // An absolute data home comes first, then `.local/share` under the home directory, then a file
    // in the working directory. An empty or relative data home counts as unset, and so does an
    // empty home. The last two cases get no directory of their own, so the file name itself
    // carries the game's name.
    const Case cases[] = {
        {"/data", "/home/p", "/data/ranks-of-nine/save.db"},
        {nullptr, "/home/p", "/home/p/.local/share/ranks-of-nine/save.db"},
        {"", "/home/p", "/home/p/.local/share/ranks-of-nine/save.db"},
        {"relative", "/home/p", "/home/p/.local/share/ranks-of-nine/save.db"},
        {nullptr, "", "./ranks-of-nine-save.db"},
        {nullptr, nullptr, "./ranks-of-nine-save.db"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultSavePath(c.xdgDataHome, c.home), c.path);
}

} // namespace
} // namespace App
