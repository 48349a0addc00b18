/*
 * Plays a seeded chain of launches on one save file and turns the first broken rule into an error
 * line and a replay script. Run settles where the save lives, Play opens the store anew for each
 * launch and compares it with the snapshot taken after the launch before, and PlayLaunch steps the
 * engine frame by frame between two calls to the checks. One random generator serves the launches
 * and their players, so the order of draws is part of what a seed means. Each launch is recorded
 * as it goes, because Fail prints the replay from those records; its exit code then travels up and
 * ends the run.
 */
#include "app/Fuzz.h"

#include "app/PlayChecks.h"
#include "app/RandomPlayer.h"
#include "app/Runner.h"
#include "content/Content.h"
#include "platform/engine/FrameDriver.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace App {

namespace {

using Entries = std::map<std::string, Platform::SaveValue>;

// Depends on nothing but its two arguments, so a launch's seed does not shift with the number of
// random draws made earlier. The unsigned arithmetic is meant to wrap at 64 bits.
std::uint64_t LaunchSeed(std::uint64_t seed, int launch) {
    // splitmix64 of the run's seed and the launch number: unrelated seeds for neighbouring launches
    std::uint64_t z = seed + 0x9e3779b97f4a7c15ull * static_cast<std::uint64_t>(launch);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// A missing key reads as "nothing", so a message can tell an entry that vanished or appeared from
// one whose value changed.
std::string EntryText(const Entries& entries, const std::string& key) {
    auto it = entries.find(key);
    if (it == entries.end()) return "nothing";
    return std::string(Platform::SaveTypeName(it->second.type)) + " " + Platform::SaveValueText(it->second);
}

// The first key whose entry differs between two copies of a save, as one line; empty when equal.
std::string EntriesDiffer(const Entries& before, const Entries& after) {
    // Used as a sorted set: the int values mean nothing, and keys[key] merely inserts. Taking the
    // keys of both copies catches an entry that was lost as well as one that was added, and the
    // sorted order makes the reported key the same on every replay.
    std::map<std::string, int> keys;
    for (const auto& [key, value] : before)
        keys[key];
    for (const auto& [key, value] : after)
        keys[key];
    for (const auto& [key, unused] : keys) {
        auto b = before.find(key);
        auto a = after.find(key);
        const bool same = b != before.end() && a != after.end() && b->second == a->second;
        if (!same)
            return "the save reopened at the relaunch holds " + key + " = " + EntryText(after, key) +
                   ", but " + EntryText(before, key) + " was saved before it";
    }
    return {};
}

// What a replay needs to know of one launch beyond the shared options: the engine's seed and the
// script lines its player produced.
struct LaunchRecord {
    std::uint64_t seed = 0;
    std::vector<std::string> lines;
};

// One object is one run: the launch list, frame count and played time start empty and are never
// reset. It keeps references to the options and assets, so both must outlive it.
class FuzzRun {
public:
    // The seed is 1 when none is given, so a plain run repeats too. The lambda owns its key table
    // through the capture, which keeps the table alive as long as checks_ holds the function.
    FuzzRun(const Options& options, const Content::Assets& assets)
        : options_(options), assets_(assets), random_(options.seed.value_or(1)),
          checks_([table = Content::SaveKeyTableFor(assets)](const std::string& key,
                                                             const Platform::SaveValue& value) {
              return table.Problem(key, value);
          }) {}

    int Run() {
        const bool temporary = options_.savePath.empty();
        std::filesystem::path folder;
        std::string path = options_.savePath;
        if (temporary) {
            // The process id keeps two runs with the same seed, played at the same time, out of
            // each other's save.
            folder = std::filesystem::temp_directory_path() /
                     ("ranks-fuzz-" + std::to_string(::getpid()) + "-" + std::to_string(random_.seed()));
            std::filesystem::create_directories(folder);
            path = (folder / "save.db").string();
        }
        const int code = Play(path);
        // After a failure the temporary folder stays, so the save can still be looked at. A save
        // path given by the user is not removed in either case.
        if (temporary && code == kExitOk) std::filesystem::remove_all(folder);
        if (code == kExitOk)
            std::fprintf(stderr,
                         "ranks: random play seed %llu: %d launches, %lld frames, %s s of game time: every "
                         "check held\n",
                         static_cast<unsigned long long>(random_.seed()), static_cast<int>(launches_.size()),
                         frame_, NumberText(std::round(played_ * 1000.0) / 1000.0).c_str());
        return code;
    }

private:
    int Play(const std::string& path) {
        // Needs options.fuzz to be set; there is no fallback here.
        const double total = *options_.fuzz;
        const double step = options_.frameStep;
        Entries before;
        // The 1e-9 absorbs rounding in the summed launch times. With a total of 1 s and a step of
        // 0.5 s, 0.5 s played leaves 0.5 > 0.499999999 and another launch starts; at 1 s played, 0
        // is left and the loop ends.
        while (total - played_ > step - 1e-9) { // room for one more frame
            std::vector<std::string> warnings;
            std::unique_ptr<Platform::SqliteSaveStore> store =
                Platform::SqliteSaveStore::Open(path, warnings);
            for (const std::string& w : warnings)
                std::fprintf(stderr, "ranks: warning: %s\n", w.c_str());
            if (!store || !store->KeepsSaves())
                return Fail("the save " + QuoteForMessage(path) + " cannot be kept", 0.0);
            // The --set entries go in before the first launch only. Later launches must find what
            // the previous one left, so they are compared with the snapshot instead; writing the
            // entries again would overwrite the progress under test.
            if (launches_.empty()) {
                Platform::SaveGroup group(*store);
                for (const SetEntry& entry : options_.sets)
                    store->Save(entry.key, entry.value);
            } else if (std::string differ = EntriesDiffer(before, store->Entries()); !differ.empty()) {
                return Fail(differ, 0.0);
            }
            // Recorded before it is played, since PlayLaunch works on launches_.back() and Fail
            // numbers the launch by the list's size. The size is read before the push, so the
            // first launch gets number 1.
            launches_.push_back({LaunchSeed(random_.seed(), static_cast<int>(launches_.size()) + 1), {}});
            const int code = PlayLaunch(*store, total - played_);
            if (code != kExitOk) return code;
            // Checked before the snapshot, so that the entries compared at the next launch are
            // ones the store has no write outstanding for.
            if (store->PendingSaves() != 0)
                return Fail(std::to_string(store->PendingSaves()) + " saves were never committed", 0.0);
            before = store->Entries();
            store.reset(); // the file closes as a killed or finished process's does
        }
        return kExitOk;
    }

    // One launch, up to its quit, its kill or the end of the run's time.
    int PlayLaunch(Platform::SaveStore& store, double remaining) {
        // The reference stays valid because nothing is added to launches_ until this launch has
        // returned.
        LaunchRecord& launch = launches_.back();
        // Mostly minutes of play; now and then a launch ends within its first seconds (in the
        // boot scene, or as the first scene is built).
        const double endTime =
            random_.Range(0, 6) == 0 ? random_.Range(0.0f, 4.0f) : random_.Range(4.0f, 300.0f);
        // Drawn after the end time and before the player makes its own draws from the same
        // generator. Reordering or adding a draw changes what every existing seed plays.
        const LaunchEnd end = random_.Range(0, 2) == 0 ? LaunchEnd::Quit : LaunchEnd::Kill;

        Platform::Engine engine(store, launch.seed);
        RandomPlayer player(engine, random_, endTime, end);
        // Set before the first scene is loaded, so the checks and the player also see the trace of
        // that load. The checks get each line whether or not --trace prints it.
        engine.traceSink = [&](const std::string& line) {
            checks_.Trace(line);
            if (line.starts_with("scene ")) player.SceneBecameActive();
            if (options_.trace) std::printf("T %.3f %s\n", engine.time().time, line.c_str());
        };
        if (options_.trace) {
            const auto print = [](double time, const std::string& line) {
                std::printf("T %.3f %s\n", time, line.c_str());
            };
            player.onLine = print;
            player.script().print = print;
        }
        engine.warningSink = [](const std::string& line) {
            std::fprintf(stderr, "ranks: warning: %s\n", line.c_str());
        };
        // checks_ lives through the whole run while each launch builds a new engine, so it is told
        // of the new one before the first trace line below.
        checks_.Launched(engine);
        engine.Trace("seed " + std::to_string(launch.seed));
        Content::RegisterScenes(engine, assets_);
        engine.LoadSceneNow(0);

        Platform::RunLimits limits;
        limits.fixedStep = options_.frameStep;
        // The run's remaining time caps the launch whatever end was drawn: with 30 s left, a
        // launch due to end at 200 s stops after 30.
        limits.seconds = remaining;
        Platform::FrameDriver driver(engine, limits, &player);
        driver.onKill = [] {}; // the launch ends here; the caller drops the game
        std::string broken;
        for (;;) {
            // Each played frame is bracketed by BeforeFrame and AfterFrame. When Step returns
            // false the loop leaves without counting a frame or checking it.
            checks_.BeforeFrame();
            if (!driver.Step(static_cast<float>(options_.frameStep))) break;
            ++frame_;
            broken = checks_.AfterFrame();
            if (!broken.empty()) break;
        }
        // Copied before any return below, because Fail prints the replay from launch.lines; a
        // later copy would leave the failing launch without its input.
        launch.lines = player.lines();
        // A killed launch skips Finish, since a kill must not run the quit steps. A launch that
        // already broke a rule skips it too, so the first failure is the one reported.
        if (broken.empty() && !driver.killed()) {
            driver.Finish();
            broken = checks_.AfterFrame(); // what the quit steps saved
        }
        const double time = engine.time().time;
        if (!broken.empty()) return Fail(broken, time);
        played_ += time;
        return kExitOk;
    }

    // `launchTime` is the time into the current launch, or 0 for a failure found outside its
    // frames, such as a save that differs on reopening. The message goes to standard error, which
    // leaves standard output to the script.
    int Fail(const std::string& broken, double launchTime) {
        std::fprintf(stderr,
                     "ranks: random play seed %llu failed at frame %lld (launch %d, %s s into it): %s\n",
                     static_cast<unsigned long long>(random_.seed()), frame_,
                     static_cast<int>(launches_.size()), NumberText(launchTime).c_str(), broken.c_str());
        std::fprintf(stderr, "ranks: the script that replays it is on standard output\n");
        PrintReplay(broken, launchTime);
        return kExitFuzzFailed;
    }

    // A shell script: one `ranks --script -` run a launch, each on the same save, the last one
    // stopping at the failing frame with the trace and the save shown.
    void PrintReplay(const std::string& broken, double launchTime) const {
        std::printf("#!/usr/bin/env bash\n");
        std::printf("# Replays random play seed %llu to its failure at frame %lld: %s\n",
                    static_cast<unsigned long long>(random_.seed()), frame_, broken.c_str());
        std::printf("# Starts from %s. RANKS names the program (default: ranks).\n",
                    options_.savePath.empty() ? "a new save"
                                              : ("a copy of " + QuoteForMessage(options_.savePath) +
                                                 " as it was when the run began")
                                                    .c_str());
        std::printf("set -e\nranks=${RANKS:-ranks}\nsave=$(mktemp -d)/save.db\n");
        for (size_t i = 0; i < launches_.size(); ++i) {
            const LaunchRecord& launch = launches_[i];
            const bool last = i + 1 == launches_.size();
            std::string command = "\"$ranks\" --headless --save \"$save\" --seed " +
                                  std::to_string(launch.seed) + " --frame-step " +
                                  NumberText(options_.frameStep);
            // Mirrors Play: the entries are set on the first launch alone, and later ones continue
            // from the save it leaves.
            if (i == 0)
                for (const SetEntry& entry : options_.sets)
                    command += " --set '" + entry.key + "=" + Platform::SaveTypeName(entry.value.type) + ":" +
                               Platform::SaveValueText(entry.value) + "'";
            // Only the last launch gets a time limit; the earlier ones run as their own lines
            // direct. The limit is at least one frame step, so a failure at 0 s with a step of 0.5
            // gives --seconds 0.5.
            if (last)
                command += " --seconds " + NumberText(std::max(launchTime, options_.frameStep)) +
                           " --trace --dump-save";
            // The quotes around EOF stop the shell from expanding anything in the script lines.
            std::printf("%s --script - <<'EOF'\n", command.c_str());
            for (const std::string& line : launch.lines)
                std::printf("%s\n", line.c_str());
            std::printf("EOF\n");
        }
        std::fflush(stdout);
    }

    const Options& options_;
    const Content::Assets& assets_;
    Platform::Random random_;
    PlayChecks checks_;
    std::vector<LaunchRecord> launches_;
    // Frames over all launches, not within the current one.
    long long frame_ = 0;
    // Game time of the launches that ended without a broken rule; what is left for the next launch
    // is worked out from it.
    double played_ = 0.0;
};

} // namespace

int RunFuzz(const Options& options, const Content::Assets& assets) {
    return FuzzRun(options, assets).Run();
}

} // namespace App
