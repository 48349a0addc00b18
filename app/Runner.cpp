#include "app/Runner.h"

#include "app/CommandLine.h"
#include "app/InputScript.h"
#include "app/ScriptPlayer.h"
#include "content/Content.h"
#include "platform/Scene.h"
#include "shared/UnitType.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#ifdef RANKS_HAS_WINDOW
#include "render/Window.h"
#endif

namespace App {

namespace {

void PrintError(const std::string& message) {
    std::fprintf(stderr, "ranks: %s\n", message.c_str());
}

std::optional<std::vector<ScriptEvent>> LoadScript(const std::string& path) {
    if (path.empty()) return std::vector<ScriptEvent>{};
    ScriptResult result;
    if (path == "-") {
        result = ParseScript(std::cin, "stdin");
    } else {
        std::ifstream in(path);
        if (!in) {
            PrintError("cannot read the script " + path);
            return std::nullopt;
        }
        result = ParseScript(in, path);
    }
    if (!result.ok()) {
        PrintError(result.error);
        return std::nullopt;
    }
    return std::move(result.events);
}

// Every problem with the save file is one line on stderr. A file that cannot be written still
// gives its progress; without any file the game plays from an empty store in memory.
std::unique_ptr<Platform::SaveStore> OpenStore(const std::string& path) {
    std::vector<std::string> warnings;
    std::unique_ptr<Platform::SaveStore> store = Platform::SqliteSaveStore::Open(path, warnings);
    for (std::size_t i = 0; i < warnings.size(); ++i)
        std::fprintf(
            stderr, "ranks: warning: %s%s\n", warnings[i].c_str(),
            !store && i + 1 == warnings.size() ? "; playing without saving: progress will not be kept" : "");
    if (!store) store = std::make_unique<Platform::MemorySaveStore>();
    store->onWarning = [](const std::string& line) {
        std::fprintf(stderr, "ranks: warning: %s\n", line.c_str());
    };
    return store;
}

void DumpSave(const Platform::SaveStore& store) {
    for (const auto& [key, value] : store.Entries())
        std::printf("%s %s %s\n", key.c_str(), Platform::SaveTypeName(value.type),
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
        const std::filesystem::path savePath(options.savePath);
        engine_.analytics().SetOutputFile((savePath.parent_path() / "analytics.jsonl").string());
    }

    Platform::Engine& engine() { return engine_; }
    ScriptPlayer& player() { return player_; }

    void Launch(const Content::Assets& assets) {
        engine_.Trace("seed " + std::to_string(engine_.random().seed()));
        Content::RegisterScenes(engine_, assets);
        engine_.LoadSceneNow(options_.scene.value_or(0));
    }

    // Headless: virtual time in fixed frames until the run ends.
    void RunHeadless(double limit) {
        const double dt = options_.frameStep;
        long long frame = 0;
        while (!engine_.quitting()) {
            const double next = static_cast<double>(frame + 1) * dt;
            if (next > limit + 1e-9) break;
            if (!Step(next, dt)) return;
            ++frame;
        }
        engine_.Quit();
    }

    // One frame with the script's inputs before it and its probes after it. False once the
    // script has ended the run.
    bool Step(double frameTime, double dt) {
        player_.BeforeFrame(frameTime);
        if (player_.wantsKill()) Kill();
        engine_.Frame(static_cast<float>(dt));
        player_.AfterFrame(engine_.time().time);
        if (player_.wantsQuit()) engine_.Quit();
        return !engine_.quitting();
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

bool DisplayAvailable() {
#ifdef RANKS_HAS_WINDOW
    return Render::DisplayAvailable();
#else
    return false;
#endif
}

} // namespace

int RunRanks(const std::vector<std::string>& args) {
    Quillnest::Cor::Helpers::RegisterSaveEnums(); // before `--set` values are parsed
    CommandLineResult parsed = ParseCommandLine(args);
    if (!parsed.options) {
        PrintError(parsed.error);
        return kExitBadInput;
    }
    Options options = *parsed.options;
    if (options.help) {
        std::fputs(HelpText().c_str(), stdout);
        return kExitOk;
    }
    if (options.autoplay || options.fuzz) {
        PrintError(std::string(options.autoplay ? "--autoplay" : "--fuzz") +
                   " is not available in this build yet");
        return kExitBadInput;
    }
    if (options.savePath.empty()) options.savePath = DefaultSavePath();

    bool windowed = !options.headless;
    if (windowed && !DisplayAvailable()) {
        if (!options.screenshotPath.empty()) {
            PrintError("--screenshot needs a display, and none was found");
            return kExitBadInput;
        }
        windowed = false;
        const bool bare = args.empty();
        std::fprintf(stderr, "ranks: no display found; running headless%s\n",
                     bare ? " for 10 s of game time with the trace" : "");
        if (bare) {
            options.trace = true;
            options.seconds = 10.0;
        }
    }

    // Everything that can be refused is checked before the save file is touched.
    std::optional<std::vector<ScriptEvent>> script = LoadScript(options.scriptPath);
    if (!script) return kExitBadInput;
    Content::Assets assets;
    try {
        assets = Content::LoadAssets(options.assetsPath.empty() ? Content::DefaultAssetsFolder()
                                                                : options.assetsPath);
    } catch (const Content::AssetError& e) {
        PrintError("bad assets: " + std::string(e.what()));
        return kExitBadAssets;
    }

    std::unique_ptr<Platform::SaveStore> store = OpenStore(options.savePath);
    {
        Platform::SaveGroup group(*store);
        for (const SetEntry& entry : options.sets)
            store->Save(entry.key, entry.value);
    }

    int code = kExitOk;
    {
        Session session(options, *store, std::move(*script));
        session.Launch(assets);
        if (windowed) {
#ifdef RANKS_HAS_WINDOW
            Render::WindowOptions window;
            window.showFps = options.fps;
            window.screenshotPath = options.screenshotPath;
            window.screenshotFrames = options.frames.value_or(1);
            // A picture after N frames shows the same moment on every machine.
            if (!options.screenshotPath.empty()) window.fixedStep = static_cast<float>(options.frameStep);
            window.onFrame = [&session, &options](Platform::Engine& engine, int) {
                ScriptPlayer& player = session.player();
                player.AfterFrame(engine.time().time);
                if (options.seconds && engine.time().time + 1e-9 >= *options.seconds) engine.Quit();
                player.BeforeFrame(engine.time().time);
                if (player.wantsKill()) session.Kill();
                if (player.wantsQuit()) engine.Quit();
            };
            code = Render::RunWindow(session.engine(), window);
#endif
        } else {
            const ScriptPlayer& player = session.player();
            // Without --seconds a run ends where its script ends it, or 10 s after its last line.
            const double limit = options.seconds      ? *options.seconds
                                 : player.hasEnding() ? 1e12
                                                      : player.lastTime() + 10.0;
            session.RunHeadless(limit);
        }
        if (options.dumpSave) DumpSave(*store);
    }
    std::fflush(stdout);
    return code;
}

} // namespace App
