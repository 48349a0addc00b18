// plot_autoplay: draws the army level against the battle number of `ranks --autoplay` runs.

#include "AutoplayLog.h"
#include "Chart.h"
#include "app/CommandLine.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string HelpText() {
    // The raw string is closed and reopened around kDefaultFont, so the help names the font that
    // is really used. The other defaults and the size limits are typed into the text and must be
    // changed here by hand.
    return R"(Usage: plot_autoplay [OPTION]... [--label NAME] [--idle] FILE...
Writes a PNG of army level against battle number, one line for each FILE: what
`ranks --autoplay N` printed (its battle lines; every other line is passed over).
Lines that coincide are drawn a few pixels apart, so that every run shows.

  --out PNG      the picture to write (default autoplay.png)
  --size WxH     its size in pixels, 200x150 to 8000x8000 (default 1000x600)
  --title TEXT   a title over the plot
  --font TTF     the font (default )" +
           std::string(kDefaultFont) + R"()
  --label NAME   the legend's name for the next FILE (default: its file name without extension)
  --idle         the next FILE is a run with --autoplay-hero idle: drawn dashed and lighter
  --help         print this text and exit

Exit status: 0 when written, 1 when the picture cannot be written, 2 for bad options or input
(one line on standard error).
)";
}

struct Options {
    std::string out = "autoplay.png";
    std::string font = kDefaultFont;
    Plot::ChartLook look;
    struct File {
        std::string path, label;
        bool idleHero = false;
    };
    std::vector<File> files;
    bool help = false;
};

// Returns the exit status as well as printing, so that main can end with `return Fail(...)` for
// bad options, logs or fonts.
int Fail(const std::string& message) {
    std::fprintf(stderr, "plot_autoplay: %s\n", message.c_str());
    return 2;
}

// Splits at the first 'x': "1000x600" gives "1000" and "600". `look` is written only after both
// numbers pass, so a refused size leaves it as it was.
bool ParseSize(const std::string& text, Plot::ChartLook& look) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    const auto w = App::ParseInteger<int>(std::string_view(text).substr(0, x));
    const auto h = App::ParseInteger<int>(std::string_view(text).substr(x + 1));
    // The empty results are ruled out first, since the comparisons after them dereference w and h.
    // The same limits are repeated in the help and in the error message of ParseOptions.
    if (!w || !h || *w < 200 || *h < 150 || *w > 8000 || *h > 8000) return false;
    look.width = *w;
    look.height = *h;
    return true;
}

// An empty text when the options are good, else what is wrong.
std::string ParseOptions(int argc, char** argv, Options& options) {
    // label and idle wait here for the next FILE, which takes both and resets them.
    std::string label;
    bool idle = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool valued =
            arg == "--out" || arg == "--size" || arg == "--title" || arg == "--font" || arg == "--label";
        // This check keeps each argv[++i] below inside the arguments. The value itself is not
        // looked at, so `--out --idle` writes to a file called "--idle".
        if (valued && i + 1 == argc) return arg + " needs a value";
        if (arg == "--help") {
            options.help = true;
        } else if (arg == "--out") {
            options.out = argv[++i];
        } else if (arg == "--size") {
            // The ++i has already happened when the message is built, so argv[i] there is the
            // refused value.
            if (!ParseSize(argv[++i], options.look))
                return "--size " + App::QuoteForMessage(argv[i]) + " should be WxH, 200x150 to 8000x8000";
        } else if (arg == "--title") {
            options.look.title = argv[++i];
        } else if (arg == "--font") {
            options.font = argv[++i];
        } else if (arg == "--label") {
            label = argv[++i];
        } else if (arg == "--idle") {
            idle = true;
        } else if (arg.starts_with("--")) {
            return "unknown option " + App::QuoteForMessage(arg) + " (see --help)";
        } else {
            // "runs/a.txt" gets the label "a". An empty --label counts as none given.
            if (label.empty()) label = std::filesystem::path(arg).stem().string();
            options.files.push_back({arg, label, idle});
            label.clear();
            idle = false;
        }
    }
    // Comes before the checks on files, so --help alone is enough; a bad option anywhere on the
    // line is still reported instead.
    if (options.help) return {};
    // Anything still waiting here had no FILE after it.
    if (!label.empty() || idle) return "--label and --idle go before the FILE they name";
    if (options.files.empty()) return "no input FILE (see --help)";
    return {};
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (const std::string problem = ParseOptions(argc, argv, options); !problem.empty()) return Fail(problem);
    if (options.help) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    std::vector<Plot::Series> series;
    for (const Options::File& file : options.files) {
        auto log = Plot::ReadAutoplayLog(file.path);
        // The first unreadable log ends the run with status 2, before anything is drawn.
        if (const auto* error = std::get_if<Plot::LogError>(&log)) return Fail(error->message);
        // `log` is not const, so the battles can be moved out of it instead of copied.
        series.push_back({file.label, file.idleHero, std::move(std::get<std::vector<Plot::Battle>>(log))});
    }
    Plot::Lettering lettering;
    if (std::string error; !lettering.Load(options.font, error)) return Fail(error);
    const Plot::Raster raster = Plot::DrawChart(series, options.look, lettering);
    // Status 1 is kept for a failed write, so Fail, which returns 2, is not used here.
    if (!raster.WritePng(options.out)) {
        std::fprintf(stderr, "plot_autoplay: cannot write %s\n", App::EscapeForMessage(options.out).c_str());
        return 1;
    }
    return 0;
}
