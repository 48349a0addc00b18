#include "app/Runner.h"

#include "app/Autoplay.h"
#include "app/BrowserPage.h"
#include "app/CommandLine.h"
#include "app/Fuzz.h"
#include "app/InputScript.h"
#include "app/ScriptPlayer.h"
#include "content/Content.h"
#include "content/TextFile.h"
#include "platform/engine/FrameDriver.h"
#include "platform/scene/Scene.h"
#include "shared/UnitType.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#ifdef RANKS_HAS_WINDOW
#include "render/Window.h"
#endif

namespace App {

namespace {

void PrintError(const std::string& message) {
    std::fprintf(stderr, "ranks: %s\n", message.c_str());
}

std::string PathForMessage(const std::string& path) {
    return QuoteForMessage(path);
}

// The whole script, parsed and checked; nothing when it is bad, after its one-line message.
std::optional<std::vector<ScriptEvent>> LoadScript(const std::string& path) {
    if (path.empty()) return std::vector<ScriptEvent>{};
    ScriptResult result;
    if (path == "-") {
        result = ParseScript(std::cin, "stdin");
    } else {
        std::string problem;
        std::optional<std::string> text = Content::ReadTextFile(path, kMaxScriptBytes, problem);
        if (!text) {
            PrintError("--script " + PathForMessage(path) + ": " + problem);
            return std::nullopt;
        }
        std::istringstream in(std::move(*text));
        result = ParseScript(in, EscapeForMessage(path));
    }
    if (!result.ok()) {
        PrintError(result.error);
        return std::nullopt;
    }
    return std::move(result.events);
}

// Every problem with the save file is one line on stderr. A file that cannot be written still
// gives its progress; without any file the game plays from an empty store in memory. A save
// that another game holds gives nothing: the caller ends the run.
std::unique_ptr<Platform::SaveStore> OpenStore(const std::string& path, bool& inUse) {
    std::vector<std::string> warnings;
    std::unique_ptr<Platform::SaveStore> store =
        Platform::SqliteSaveStore::Open(path, warnings, Platform::SaveSync::Full, &inUse);
    if (inUse) {
        PrintError("the save file " + PathForMessage(path) +
                   " is in use by another game; this one ends without touching it");
        return nullptr;
    }
    for (std::size_t i = 0; i < warnings.size(); ++i)
        std::fprintf(
            stderr, "ranks: warning: %s%s\n", warnings[i].c_str(),
            !store && i + 1 == warnings.size() ? "; playing without saving: progress will not be kept" : "");
    if (!store) store = std::make_unique<Platform::MemorySaveStore>();
    store->onWarning = [](const std::string& line) {
        std::fprintf(stderr, "ranks: warning: %s\n", line.c_str());
    };
    KeepSavesInBrowser(*store);
    return store;
}

// How long a headless run lasts: --seconds, else where the script ends it (its quit or kill
// comes at the latest with its last line) or 10 s after its last line.
double RunLength(const Options& options, const std::vector<ScriptEvent>& script) {
    if (options.seconds) return *options.seconds;
    // The built-in player ends its run itself; the bounds of every run still hold.
    if (options.autoplay)
        return std::min(kMaxRunSeconds, static_cast<double>(kMaxRunFrames) * options.frameStep);
    return (script.empty() ? 0.0 : script.back().time) + 10.0;
}

std::optional<Content::Assets> LoadAssets(const Options& options) {
    const std::string folder =
        options.assetsPath.empty() ? Content::DefaultAssetsFolder() : options.assetsPath;
    try {
        return Content::LoadAssets(folder);
    } catch (const std::exception& e) {
        PrintError("bad assets in " + PathForMessage(folder) + ": " + e.what());
        return std::nullopt;
    }
}

// A key as the dump shows it: escaped as messages are, whole, and with its spaces as \x20, so
// that "ammountMoney " or "ammountMoney\0" never looks like "ammountMoney".
std::string DumpKey(const std::string& key) {
    std::string out;
    for (char c : EscapeForMessage(key, std::string::npos))
        out += c == ' ' ? std::string("\\x20") : std::string(1, c);
    return out;
}

void DumpSave(const Platform::SaveStore& store) {
    for (const auto& [key, value] : store.Entries())
        std::printf("%s %s %s\n", DumpKey(key).c_str(), Platform::SaveTypeName(value.type),
                    Platform::SaveValueText(value).c_str());
}

void PrintAt(double time, const std::string& line) {
    std::printf("T %.3f %s\n", time, line.c_str());
}

// One game run: the engine with its services, the script and the trace.
class Session {
public:
    Session(const Options& options, Platform::SaveStore& store, std::vector<ScriptEvent> script)
        : options_(options), engine_(store, Seed(options)), player_(engine_, std::move(script)) {
        if (options.trace) engine_.traceSink = [this](const std::string& line) { Print(line); };
        player_.print = [](double time, const std::string& line) { PrintAt(time, line); };
        // The reports go beside the save file, and only where the save itself is kept: a save
        // path such as /dev/null or a folder must not scatter files next to it.
        if (store.KeepsSaves()) {
            const std::filesystem::path savePath(options.savePath);
            engine_.analytics().SetOutputFile((savePath.parent_path() / "analytics.jsonl").string());
        }
    }

    Platform::Engine& engine() { return engine_; }
    ScriptPlayer& player() { return player_; }

    void Launch(const Content::Assets& assets) {
        engine_.Trace("seed " + std::to_string(engine_.random().seed()));
        Content::RegisterScenes(engine_, assets);
        engine_.LoadSceneNow(options_.scene.value_or(0));
    }

    [[noreturn]] void Kill() {
        // As the system ends a killed app: no quit steps. Every save is already durable.
        std::fflush(stdout);
        std::_Exit(kExitOk);
    }

private:
    static std::uint64_t Seed(const Options& o) {
        if (o.seed) return *o.seed;
        return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    void Print(const std::string& line) { PrintAt(engine_.time().time, line); }

    const Options& options_;
    Platform::Engine engine_;
    ScriptPlayer player_;
};

constexpr int kNoDisplayBattles = 3;

// The built-in player gives every input itself.
std::string AutoplayConflict(const Options& options) {
    if (options.autoplayIdleHero && !options.autoplay) return "--autoplay-hero: needs --autoplay N";
    if (options.autoplay && !options.scriptPath.empty())
        return "--autoplay: cannot be combined with --script";
    return {};
}

// In the browser a script plays at the fixed step in the window too, so the page prints the
// trace a headless run gives.
bool FixedStepInWindow([[maybe_unused]] const Options& options) {
#if defined(__EMSCRIPTEN__)
    return !options.scriptPath.empty();
#else
    return false;
#endif
}

// Everything a run holds. In the browser the run goes on after RunRanks has handed the frames
// to the page, so it lives on the heap, and there it stays for the life of the page.
struct RunState {
    Options options;
    std::optional<Content::Assets> assets;
    std::unique_ptr<Platform::SaveStore> store;
    std::unique_ptr<Session> session;
    std::unique_ptr<Autoplay> autoplay;
    std::unique_ptr<Platform::FrameDriver> driver;
};

bool DisplayAvailable() {
#ifdef RANKS_HAS_WINDOW
    return Render::DisplayAvailable();
#else
    return false;
#endif
}

// Each trace line reaches the pipe whole as it is printed, so that a killed run's trace holds
// every save that reached the disk.
void TraceLineByLine() {
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
}

// Random play is headless and makes its own input; it plays on --save only when one is given.
int RunFuzzOptions(const Options& options) {
    for (const auto& [given, name] :
         {std::pair{!options.scriptPath.empty(), "--script"}, std::pair{options.scene.has_value(), "--scene"},
          std::pair{options.seconds.has_value(), "--seconds"},
          std::pair{!options.screenshotPath.empty(), "--screenshot"},
          std::pair{options.autoplay.has_value(), "--autoplay"}}) {
        if (given) {
            PrintError(std::string("--fuzz makes its own input and launches; it takes no ") + name);
            return kExitBadInput;
        }
    }
    const std::string error =
        CheckRunFrames("--fuzz " + NumberText(*options.fuzz), *options.fuzz, options.frameStep);
    if (!error.empty()) {
        PrintError(error);
        return kExitBadInput;
    }
    std::optional<Content::Assets> assets = LoadAssets(options);
    if (!assets) return kExitBadAssets;
    if (options.trace) TraceLineByLine();
    Options seeded = options;
    if (!seeded.seed) // printed with the result, so that the run can be played again
        seeded.seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return RunFuzz(seeded, *assets);
}

} // namespace

int RunRanks(const std::vector<std::string>& args) {
    Quillnest::Cor::Helpers::RegisterSaveEnums(); // before `--set` values are parsed
    CommandLineResult parsed = ParseCommandLine(args);
    if (!parsed.options) {
        PrintError(parsed.error);
        return kExitBadInput;
    }
    auto state = std::make_unique<RunState>();
    Options& options = state->options;
    options = *parsed.options;
    if (options.help) {
        std::fputs(HelpText().c_str(), stdout);
        return kExitOk;
    }
    if (const std::string error = AutoplayConflict(options); !error.empty()) {
        PrintError(error);
        return kExitBadInput;
    }
    if (options.fuzz) return RunFuzzOptions(options);
    if (options.savePath.empty()) options.savePath = DefaultSavePath();

    const bool noDisplay = !options.headless && !DisplayAvailable();
    const bool windowed = !options.headless && !noDisplay;
    const bool bare = args.empty();
    if (noDisplay) {
        if (!options.screenshotPath.empty()) {
            PrintError("--screenshot needs a display, and none was found");
            return kExitBadInput;
        }
        // A newcomer without a display sees the built-in player play a fresh game: the
        // training battle and three battles, on a save in memory that leaves theirs alone.
        if (bare) options.autoplay = kNoDisplayBattles;
    }

    if (options.trace) TraceLineByLine();

    // Everything that can be refused is checked before the save file is touched, and before
    // anything else is printed, so a refusal is one line.
    std::optional<std::vector<ScriptEvent>> script = LoadScript(options.scriptPath);
    if (!script) return kExitBadInput;
    const double runLength = RunLength(options, *script);
    if (!windowed && !options.seconds && !options.autoplay) {
        const std::string error =
            CheckRunFrames("the run of " + NumberText(runLength) + " s (to 10 s past the script's last line)",
                           runLength, options.frameStep);
        if (!error.empty()) {
            PrintError(error);
            return kExitBadInput;
        }
    }
    std::optional<Content::Assets>& assets = state->assets;
    assets = LoadAssets(options);
    if (!assets) return kExitBadAssets;
    if (noDisplay)
        std::fprintf(
            stderr, "ranks: no display found; running headless%s\n",
            bare ? ": the built-in player plays a new game of 3 battles (--autoplay 3; your save is not "
                   "touched)"
                 : "");

    // A newcomer's game without a display plays in memory; the save file stays as it is.
    bool saveInUse = false;
    state->store = noDisplay && bare ? std::make_unique<Platform::MemorySaveStore>()
                                     : OpenStore(options.savePath, saveInUse);
    if (saveInUse) return kExitSaveInUse;
    Platform::SaveStore* store = state->store.get();
    {
        Platform::SaveGroup group(*store);
        for (const SetEntry& entry : options.sets)
            store->Save(entry.key, entry.value);
    }

    int code = kExitOk;
    {
        state->session = std::make_unique<Session>(options, *store, std::move(*script));
        Session& session = *state->session;
        ShowRunToPage(session.engine());
        // A player at the window steers the hero with the keys; a script uses the joysticks.
        session.engine().SetDesktopControls(windowed && options.scriptPath.empty() && !options.autoplay);
        session.Launch(*assets);
        // The same frame driver runs both ways, so a script and its trace are the same in
        // the window and headless. Only the step differs: the window's real frame time,
        // except for a screenshot, which shows the same moment on every machine.
        Platform::RunLimits limits;
        limits.fixedStep = windowed && options.screenshotPath.empty() && !FixedStepInWindow(options)
                               ? 0.0
                               : options.frameStep;
        limits.frames = options.frames.value_or(0);
        // A headless run without --seconds ends where its script ends it, or 10 s after its last line.
        if (options.seconds || !windowed) limits.seconds = runLength;
        std::unique_ptr<Autoplay>& autoplay = state->autoplay;
        if (options.autoplay) {
            AutoplayOptions plan{*options.autoplay, options.autoplayIdleHero,
                                 assets->rewards.battle.maxCrystall};
            autoplay = std::make_unique<Autoplay>(session.engine(), plan);
            autoplay->print = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
            if (options.trace)
                autoplay->inputs().print = [](double time, const std::string& line) { PrintAt(time, line); };
        }
        Platform::FrameInput* input =
            autoplay ? static_cast<Platform::FrameInput*>(autoplay.get()) : &session.player();
        state->driver = std::make_unique<Platform::FrameDriver>(session.engine(), limits, input);
        Platform::FrameDriver& driver = *state->driver;
        driver.onKill = [&session] { session.Kill(); };
        if (windowed) {
#ifdef RANKS_HAS_WINDOW
            Render::WindowOptions window;
            window.showFps = options.fps;
            window.screenshotPath = options.screenshotPath;
            window.sounds = &assets->sounds.set;
#if defined(__EMSCRIPTEN__)
            state.release(); // the page runs the frames from here on
#endif
            code = Render::RunWindow(driver, window);
#endif
        } else {
            while (driver.Step(static_cast<float>(options.frameStep))) {
            }
            driver.Finish();
        }
        if (autoplay) autoplay->PrintSummary();
        if (options.dumpSave) DumpSave(*store);
        state->driver.reset();
        state->autoplay.reset();
        state->session.reset();
    }
    std::fflush(stdout);
    return code;
}

} // namespace App
