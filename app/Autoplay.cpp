/*
 * Plays the game unattended by queueing input events in a script player, frame by frame.
 * BeforeFrame asks the camp plan for a step in the main scene, or a battle plan made for the
 * current tutorial or battle scene for its inputs, and then lets the player run. One record,
 * fought_, follows a battle: the tutorial scene or the camp step that starts a battle opens it,
 * Battle fills in times and outcome, and Camp has it printed once the camp is back. reportDue_ is
 * the signal from Battle to Camp.
 */
#include "app/Autoplay.h"

#include "battle/BattleController.h"
#include "economy/Wallet.h"
#include "flow/UIManager.h"
#include "platform/core/Text.h"
#include "shared/SaveKeys.h"
#include "shared/SceneNames.h"

#include <cstdio>

namespace App {

namespace Cor = Quillnest::Cor;
namespace Names = Quillnest::Cor::SceneNames;

namespace {

constexpr int kTutorialScene = 1;
constexpr int kMainScene = 2;
constexpr int kBattleScene = 3;
constexpr double kSettle = 0.05;

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", s);
    return text;
}

// {3,1,1} becomes "3,1,1". An empty army becomes "0", so that the space-separated report line
// keeps its field.
std::string Joined(const std::vector<int>& values) {
    std::string text;
    for (int v : values)
        text += (text.empty() ? "" : ",") + std::to_string(v);
    return text.empty() ? "0" : text;
}

bool Visible(Platform::Scene& scene, const std::string& name) {
    Platform::GameObject* object = scene.Find(name);
    return object && object->activeInHierarchy();
}

} // namespace

// The engine is held by reference and must outlive this object.
Autoplay::Autoplay(Platform::Engine& engine, const AutoplayOptions& options)
    : engine_(engine), options_(options), player_(engine, {}), camp_(engine.save(), options.winCrystals) {}

void Autoplay::Play(ScriptEvent event, double time) {
    event.time = time;
    player_.Append(std::move(event));
}

void Autoplay::BeforeFrame(double frameTime) {
    Platform::Scene* scene = engine_.scene();
    if (scene && !done_) {
        if (scene->buildIndex() != sceneIndex_) {
            sceneIndex_ = scene->buildIndex();
            // A battle plan keeps its claim flag and timers for life, so another battle scene
            // needs a new one.
            battle_.reset();
            if (sceneIndex_ == kTutorialScene || sceneIndex_ == kBattleScene)
                battle_.emplace(options_.idleHero);
            // No camp step leads into the tutorial, so its record is opened here.
            if (sceneIndex_ == kTutorialScene) {
                fought_ = Fought{};
                fought_->tutorial = true;
            }
            // A scene's start steps run in its first frame: decide from the second one on.
            nextCampInput_ = frameTime + kSettle;
        }
        if (sceneIndex_ == kMainScene) Camp(*scene, frameTime);
        if (battle_) Battle(*scene, frameTime);
    }
    // Runs after the planners, so an event stamped with this frame's time is already queued when
    // the player looks.
    player_.BeforeFrame(frameTime);
}

void Autoplay::AfterFrame(double frameTime) {
    player_.AfterFrame(frameTime);
}

void Autoplay::Camp(Platform::Scene& scene, double time) {
    if (time < nextCampInput_) return;
    if (reportDue_) {
        // The balances once the claimed reward has reached them, as the camp shows them.
        if (!Visible(scene, Names::BattleButton)) return;
        Report();
        reportDue_ = false;
        if (played_ >= options_.battles) {
            done_ = true;
            return;
        }
    }
    // Covers a run that reaches camp with no report due, such as zero battles on a save already
    // past the tutorial.
    if (played_ >= options_.battles) {
        done_ = true;
        return;
    }
    const std::optional<CampPlan::Step> step = camp_.Next(scene);
    // nextCampInput_ stays as it is, so the plan is asked again next frame.
    if (!step) return;
    if (step->startsBattle) {
        Fought battle;
        // The save counts from 0 and the report from 1: a stored 0 is level 1.
        battle.level = engine_.save().LoadInt(Cor::SaveKeys::NumberArmyLevel, 0) + 1;
        battle.camp = camp_.Report(scene);
        fought_ = battle;
    }
    Play(step->input, time);
    nextCampInput_ = time + step->pause;
}

void Autoplay::Battle(Platform::Scene& scene, double time) {
    if (fought_) {
        // A negative time means not yet seen, so only the first frame of each event is kept.
        if (fought_->started < 0.0 && Visible(scene, Names::MoveJoystick)) fought_->started = time;
        const auto* controller = scene.FindObjectOfType<Cor::BattleController>();
        if (fought_->decided < 0.0 && controller && controller->isBattleEnd) fought_->decided = time;
        // The outcome is read while the reward panel is up; the plan's claim delay keeps its click
        // from coming before this.
        if (fought_->decided >= 0.0 && Visible(scene, Names::ClaimButton) && !reportDue_) {
            const auto* panels = Cor::UIManager::Instance.Get();
            fought_->won = panels && panels->winScreen && panels->winScreen->activeInHierarchy();
            reportDue_ = true;
        }
    }
    for (ScriptEvent& input : battle_->Next(scene, time))
        Play(std::move(input), time);
}

void Autoplay::Report() {
    if (!fought_) return;
    // Copied and cleared first, so one battle cannot be reported twice.
    const Fought f = *fought_;
    fought_.reset();
    const auto* wallet = Cor::Money::Wallet::Instance.Get();
    const std::string money = std::to_string(wallet ? wallet->Money() : 0);
    const std::string crystals = std::to_string(wallet ? wallet->Crystall() : 0);
    const double seconds = f.started >= 0.0 && f.decided >= f.started ? f.decided - f.started : 0.0;
    // The tutorial returns before the counters, so it adds to neither the battles played nor the
    // losing streak.
    if (f.tutorial) {
        if (print)
            print("tutorial " + std::string(f.won ? "won" : "lost") + " seconds " + Seconds(seconds) +
                  " money " + money + " crystals " + crystals);
        return;
    }
    ++played_;
    if (f.won) {
        ++won_;
        losingStreak_ = 0;
    } else {
        // Loss, loss, win, loss leaves the current streak at 1 and the longest at 2.
        longestLosingStreak_ = std::max(longestLosingStreak_, ++losingStreak_);
    }
    if (print)
        print("battle " + std::to_string(played_) + " level " + std::to_string(f.level) + " " +
              (f.won ? "won" : "lost") + " money " + money + " crystals " + crystals + " army " +
              Joined(f.camp.army) + " seconds " + Seconds(seconds) + " hero " + f.camp.hero + " upgrades " +
              std::to_string(f.camp.spellSteps) + "," + std::to_string(f.camp.healthSteps) + "," +
              std::to_string(f.camp.powerSteps));
}

void Autoplay::PrintSummary() const {
    if (!print) return;
    const int level = engine_.save().LoadInt(Cor::SaveKeys::NumberArmyLevel, 0) + 1;
    print("autoplay " + std::to_string(played_) + " battles won " + std::to_string(won_) + " lost " +
          std::to_string(played_ - won_) + " level " + std::to_string(level) + " longest-losing-streak " +
          std::to_string(longestLosingStreak_) + " game-seconds " + Seconds(engine_.time().time));
}

} // namespace App
