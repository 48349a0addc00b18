#pragma once
// `--autoplay N`: a built-in player that plays a first launch (the training battle included),
// then N battles with a camp visit before each, by the inputs a script could give. It decides
// from what the game shows, frame by frame, so a run is the same for the same seed and save.
//
// Standard output, one line per battle and a summary at the end:
//   tutorial won seconds S money M crystals C
//   battle N level L won|lost money M crystals C army a,b,c seconds S hero H upgrades s,h,p
//   autoplay N battles won W lost L level L longest-losing-streak K game-seconds S

#include "app/BattlePlan.h"
#include "app/CampPlan.h"
#include "app/ScriptPlayer.h"

#include <functional>
#include <optional>
#include <string>

namespace App {

struct AutoplayOptions {
    int battles = 0;
    bool idleHero = false;
    int winCrystals = 0; // what one won battle pays, for the camp's saving
};

class Autoplay final : public Platform::FrameInput {
public:
    Autoplay(Platform::Engine& engine, const AutoplayOptions& options);

    // Where the report lines go (standard output in the runner).
    std::function<void(const std::string&)> print;
    // Trace-style lines of the inputs it plays (a skipped one), as for a script.
    ScriptPlayer& inputs() { return player_; }

    void BeforeFrame(double frameTime) override;
    void AfterFrame(double frameTime) override;
    bool wantsQuit() const override { return done_; }

    // The summary line, after the run.
    void PrintSummary() const;

private:
    void Camp(Platform::Scene& scene, double time);
    void Battle(Platform::Scene& scene, double time);
    void Report();
    void Play(ScriptEvent event, double time);

    Platform::Engine& engine_;
    AutoplayOptions options_;
    ScriptPlayer player_;
    CampPlan camp_;
    std::optional<BattlePlan> battle_; // while in a battle scene
    int sceneIndex_ = -1;
    double nextCampInput_ = 0.0;

    // The battle under way, then its report once back in camp.
    struct Fought {
        bool tutorial = false;
        int level = 0;
        CampReport camp;
        double started = -1.0, decided = -1.0;
        bool won = false;
    };
    std::optional<Fought> fought_;
    bool reportDue_ = false;

    int played_ = 0, won_ = 0, losingStreak_ = 0, longestLosingStreak_ = 0;
    bool done_ = false;
};

} // namespace App
