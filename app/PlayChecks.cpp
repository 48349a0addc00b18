/*
 * Tests a running game against a set of rules after every frame and words the first broken one as
 * a single line, with an empty string meaning that all hold. Launched has to come first, since the
 * checks read the engine it stores. During a launch, trace lines drive a scene number and a count
 * of battle outcomes, BeforeFrame notes the scene number the frame starts with, and AfterFrame
 * runs the checks. The checks compare live scene objects with each other and with the save.
 */
#include "app/PlayChecks.h"

#include "economy/Wallet.h"
#include "grid/GridController.h"
#include "grid/GridPlatform.h"
#include "platform/core/Handle.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/Scene.h"
#include "shared/SaveKeys.h"

#include <algorithm>
#include <vector>

namespace App {

namespace {
using Quillnest::Cor::Grid::GridController;
using Quillnest::Cor::Grid::GridPlatform;
using Quillnest::Cor::Money::Wallet;

std::string ValueText(const Platform::SaveValue& value) {
    return std::string(Platform::SaveTypeName(value.type)) + " " + Platform::SaveValueText(value);
}

// A self-check's report, a line per disagreement, as one phrase: its first line, and how many
// lines follow.
std::string FirstProblem(const std::string& problems) {
    // Without a line break, end is npos and the whole text is the first line; npos must be tested
    // before end + 1, which would wrap to 0. For "a\nb\nc" one break follows the first line and
    // the unended "c" adds one, giving 2 more lines; "a\n" gets no suffix.
    const size_t end = problems.find('\n');
    std::string first = problems.substr(0, end);
    if (end != std::string::npos && end + 1 < problems.size()) {
        const auto rest =
            std::count(problems.begin() + static_cast<std::ptrdiff_t>(end) + 1, problems.end(), '\n') +
            (problems.back() != '\n' ? 1 : 0);
        first += " (and " + std::to_string(rest) + " more lines)";
    }
    return first;
}
} // namespace

PlayChecks::PlayChecks(SavedValueRule rule) : rule_(std::move(rule)) {}

// The scene number carries on from one launch to the next instead of restarting, so a new launch's
// first scene never matches the number in rosterChecked_ and its roster is still compared.
void PlayChecks::Launched(Platform::Engine& engine) {
    engine_ = &engine;
    emptyHandles_ = Platform::EmptyHandleDereferences();
    // The first scene is built before the launch hands over the engine.
    ++scenes_;
    outcomes_ = 0;
}

void PlayChecks::Trace(const std::string& line) {
    if (line.starts_with("scene ")) {
        ++scenes_;
        outcomes_ = 0;
    } else if (line == "event OnBattleWin" || line == "event OnBattleLose") {
        ++outcomes_;
    }
}

// If a scene line arrives during the frame, scenes_ moves past this copy, which tells
// CheckCampRoster that the new scene has not yet had a frame from its start.
void PlayChecks::BeforeFrame() {
    frameScene_ = scenes_;
}

// Later checks run only while broken is still empty, so one frame reports one rule even if several
// fail.
std::string PlayChecks::AfterFrame() {
    if (outcomes_ > 1) return "the battle was decided " + std::to_string(outcomes_) + " times";
    if (Platform::EmptyHandleDereferences() != emptyHandles_)
        return "an empty handle was dereferenced (its object was destroyed or never set)";
    std::string broken = CheckCells();
    if (broken.empty()) broken = CheckBalances();
    if (broken.empty()) broken = CheckSave();
    if (broken.empty()) broken = CheckCampRoster();
    if (broken.empty()) broken = CheckEngineRecords();
    return broken;
}

std::string PlayChecks::CheckCells() const {
    const Platform::Scene* scene = engine_->scene();
    if (!scene) return {};
    std::vector<GridPlatform*> cells;
    scene->FindObjectsOfType(cells);
    for (const GridPlatform* cell : cells) {
        const bool holds = cell->PlatformUnit() != nullptr;
        if (cell->IsFullPlatform() != holds)
            return "cell " + std::to_string(cell->IdPlatform()) +
                   (holds ? " holds a soldier but is not full" : " is full but holds no soldier");
    }
    return {};
}

std::string PlayChecks::CheckBalances() const {
    const Platform::Scene* scene = engine_->scene();
    if (!scene) return {};
    if (const Wallet* wallet = scene->FindObjectOfType<Wallet>()) {
        if (wallet->Money() < 0) return "the money balance is " + std::to_string(wallet->Money());
        if (wallet->Crystall() < 0) return "the crystal balance is " + std::to_string(wallet->Crystall());
    }
    return {};
}

// An empty answer from rule_ accepts the entry; the first other answer ends the loop and is quoted
// in the message.
std::string PlayChecks::CheckSave() const {
    for (const auto& [key, value] : engine_->save().Entries())
        if (const std::string problem = rule_(key, value); !problem.empty())
            return "the save holds " + key + " = " + ValueText(value) + ", which the game never writes (" +
                   problem + ")";
    return {};
}

// Camp, in the first frame it runs: every cell holds the soldier of its roster slot.
std::string PlayChecks::CheckCampRoster() {
    // If scene 2 arrives in a frame that began in scene 1, this returns early. The next frame
    // begins in 2 and is compared, and from then on rosterChecked_ is 2 and the check stays quiet.
    if (frameScene_ != scenes_ || rosterChecked_ == scenes_) return {};
    const Platform::Scene* scene = engine_->scene();
    if (!scene || !scene->FindObjectOfType<GridController>()) return {};
    rosterChecked_ = scenes_;
    std::vector<GridPlatform*> cells;
    scene->FindObjectsOfType(cells);
    for (const GridPlatform* cell : cells) {
        const std::string key = Quillnest::Cor::SaveKeys::RosterSlot(cell->IdPlatform());
        const std::optional<Platform::SaveValue> saved = engine_->save().Find(key);
        // A slot with no saved entry counts as 0, so its cell must show type 0.
        const int expected = saved ? saved->intValue : 0;
        const int shown = static_cast<int>(cell->Type());
        if (shown != expected)
            return "camp opened with level " + std::to_string(shown) + " in cell " +
                   std::to_string(cell->IdPlatform()) + ", but the roster holds " + key + " = " +
                   std::to_string(expected);
    }
    return {};
}

std::string PlayChecks::CheckEngineRecords() const {
    const Platform::Scene* scene = engine_->scene();
    if (!scene) return {};
    if (const std::string problems = scene->Validate(); !problems.empty())
        return "the scene's records disagree: " + FirstProblem(problems);
    if (Platform::PhysicsSystem* physics = scene->FindSystem<Platform::PhysicsSystem>())
        if (const std::string problems = physics->world().Validate(); !problems.empty())
            return "the physics world's records disagree: " + FirstProblem(problems);
    if (const Platform::NavMeshSurface* surface = Platform::NavMeshSurface::Of(*scene);
        surface && surface->crowd())
        if (const std::string problems = surface->crowd()->Validate(); !problems.empty())
            return "the crowd's records disagree: " + FirstProblem(problems);
    return {};
}

} // namespace App
