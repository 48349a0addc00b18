#pragma once
// Runs the real scenes on the engine in virtual time, with a finger that goes through the
// engine's pointer input like a player's.

#include "content/Content.h"
#include "grid/GridPlatform.h"
#include "grid/GridUnit.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Ui.h"
#include "platform/view/ScreenPoint.h"
#include "shared/SceneNames.h"
#include "shared/UnitType.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace GameTest {

// The tuning the tests play with, built here rather than read from assets/: a designer's edit
// of a shipped file breaks no test. Tests read the values they depend on from this.
inline Content::Assets TestAssets() {
    Content::Assets a;
    a.boot.progressAnimationMultiplier = 0.8f;
    a.economy.startMoney = 150;
    a.economy.startCrystals = 20;
    a.economy.prices = {50, 60, 75, 90, 110};
    a.settings.vibrationOff = false;
    a.settings.sensitivity = 1.0f;
    a.settings.sliderMin = 0.2f;
    a.settings.sliderMax = 3.0f;
    a.settings.wholeNumbers = false;
    a.grid.columns = 5; // the tests name cells as row * 5 + column
    a.grid.rows = 3;
    a.grid.spacing = 2.1f;
    a.grid.defaultRoster.assign(15, 0);
    for (size_t i = 0; i < a.soldiers.levels.size(); ++i) {
        const float t = static_cast<float>(i) / 8.0f;
        a.soldiers.levels[i].color =
            glm::mix(glm::vec3(0.55f, 0.75f, 0.95f), glm::vec3(0.15f, 0.15f, 0.2f), t);
        a.soldiers.levels[i].scale = 0.8f + 0.5f * t;
    }
    for (size_t i = 0; i < a.battle.soldiers.size(); ++i) // each level twice the one before
        a.battle.soldiers[i] = {20.0f * static_cast<float>(1 << i), 5.0f * static_cast<float>(1 << i)};
    a.battle.attackRange = 1.0f;
    a.battle.minTimeAttack = 1.0f;
    a.battle.maxTimeAttack = 2.0f;
    a.battle.speed = 3.5f;
    a.battle.acceleration = 12.0f;
    a.battle.stoppingDistance = 0.6f;
    a.battle.sensorRadius = 2.5f;
    a.battle.heroHealth = 400.0f;
    // Twenty armies, the formations in turn: army i has 2 + i / 2 soldiers of level 1 + i / 3.
    for (int i = 0; i < 20; ++i)
        a.army.levels.push_back({i % 3, std::vector<int>(static_cast<size_t>(2 + i / 2), 1 + i / 3)});
    a.rewards.tutorialBattle = {50, 150, 25, 50};
    a.rewards.battle = {100, 250, 25, 75};
    // The first lesson types 20 characters.
    a.tutorial.dummyHealth = 100.0f;
    a.tutorial.parts = {"Walk with the stick!",         "Look around, hero!!!!",
                        "Strike with the sword!",       "Hold the shield to block",
                        "Cast the spell when it glows", "Now beat the dummy, hero!!!!!"};
    // Hero i is "H<i>" of type i at level i + 1, hero 0 owned and selected; every upgrade list
    // has three steps costing 10, 20 and 30 crystals.
    a.heroes.selectedHero = 0;
    for (size_t i = 0; i < a.heroes.heroes.size(); ++i) {
        Content::HeroAsset& h = a.heroes.heroes[i];
        const float n = static_cast<float>(i);
        h.idHero = "H" + std::to_string(i);
        h.name = "HERO " + std::to_string(i);
        h.heroType = static_cast<Quillnest::Cor::Helpers::HeroType>(i);
        h.level = static_cast<int>(i) + 1;
        h.spell = 10.0f + n;
        h.health = 100.0f + 10.0f * n;
        h.power = 10.0f + n;
        h.owned = i == 0;
        h.price = i == 0 ? 0 : 100 * static_cast<int>(i);
        h.spellUpgrades = {{10, 20, 30}, {9.5f, 9.0f, 8.5f}};
        h.healthUpgrades = {{10, 20, 30}, {150.0f, 200.0f, 250.0f}};
        h.powerUpgrades = {{10, 20, 30}, {12.0f, 14.0f, 16.0f}};
    }
    // Hero k swings k + 2 moves but the last, which has two; they all run at 4.5 m/s.
    using Move = Content::AttackMove;
    const Move::Path paths[] = {Move::Path::Forehand, Move::Path::Backhand, Move::Path::Overhead};
    for (size_t k = 0; k < a.heroes.heroes.size(); ++k) {
        Content::HeroAsset& h = a.heroes.heroes[k];
        const size_t moves = k == 3 ? 2 : k + 2;
        for (size_t m = 0; m < moves; ++m)
            h.attackMoves.push_back({"Move" + std::to_string(m), paths[m % 3], 150.0f, 0.7f});
        h.runSpeed = 4.5f;
    }
    a.heroes.controls.dilayAttack = 0.5f;
    a.heroes.controls.fieldOfView = 55.0f;
    a.heroes.controls.runFov = 70.0f;
    a.heroes.controls.timeSprint = 1.5f;
    return a;
}

class GameFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    Platform::MemorySaveStore store;
    std::unique_ptr<Platform::Engine> engine;
    Content::Assets assets = TestAssets();
    std::vector<std::string> trace;    // "time line"
    std::vector<std::string> saves;    // "key value" of every save, in order
    std::vector<std::string> warnings; // the engine's and the store's

    GameFixture() {
        Quillnest::Cor::Helpers::RegisterSaveEnums();
        store.onWarning = [this](const std::string& w) { warnings.push_back(w); };
    }

    void Launch(int sceneIndex, std::uint64_t seed = 7) { LaunchOn(store, sceneIndex, seed); }
    // The same on another store (a file, say).
    void LaunchOn(Platform::SaveStore& on, int sceneIndex, std::uint64_t seed = 7) {
        Boot(on, seed);
        engine->LoadSceneNow(sceneIndex);
    }
    // The engine on `on` with the game's scenes registered, before any scene is loaded.
    void Boot(Platform::SaveStore& on, std::uint64_t seed = 7) {
        engine = std::make_unique<Platform::Engine>(on, seed);
        engine->traceSink = [this](const std::string& line) {
            char stamp[32];
            std::snprintf(stamp, sizeof stamp, "%.3f ", engine->time().time);
            trace.push_back(stamp + line);
            if (line.rfind("save ", 0) == 0) saves.push_back(line.substr(5));
        };
        engine->warningSink = [this](const std::string& w) { warnings.push_back(w); };
        Content::RegisterScenes(*engine, assets);
    }

    double Now() const { return engine->time().time; }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine->Frame(kFrame);
    }
    void RunFor(double seconds) { RunUntil(Now() + seconds); }
    void RunUntil(double time) {
        while (Now() + kFrame * 0.5 < time)
            Step();
    }
    Platform::Scene& scene() { return *engine->scene(); }

    Platform::GameObject* Find(const std::string& name) { return scene().FindIncludingInactive(name); }
    template <class T> T* FindComponent() { return scene().FindObjectOfType<T>(); }

    Quillnest::Cor::Grid::GridPlatform* Cell(int index) {
        std::vector<Quillnest::Cor::Grid::GridPlatform*> cells;
        scene().FindObjectsOfType(cells);
        for (auto* c : cells)
            if (c->IdPlatform() == index) return c;
        return nullptr;
    }
    int Level(int cell) { return static_cast<int>(Cell(cell)->Type()); }
    // Where a finger touches cell `index`: the named point that scripts' "cell:N" reach too.
    glm::vec2 CellPoint(int index) {
        const auto at =
            Platform::NamedPointOnScreen(scene(), Quillnest::Cor::SceneNames::CellPointName(index));
        EXPECT_TRUE(at) << "cell " << index;
        return at.value_or(glm::vec2(0.0f));
    }

    void Pointer(Platform::PointerInput::Kind kind, glm::vec2 at) { engine->QueuePointer({kind, 1, at}); }
    void Press(glm::vec2 at) {
        Pointer(Platform::PointerInput::Kind::Down, at);
        Step();
    }
    void Release(glm::vec2 at) {
        Pointer(Platform::PointerInput::Kind::Up, at);
        Step();
    }
    // Moves a held finger evenly to `to` over `seconds`, one move per frame.
    void MoveTo(glm::vec2 from, glm::vec2 to, double seconds) {
        const int frames = std::max(1, static_cast<int>(seconds / kFrame));
        for (int i = 1; i <= frames; ++i) {
            Pointer(Platform::PointerInput::Kind::Move, glm::mix(from, to, static_cast<float>(i) / frames));
            Step();
        }
    }
    void Click(const std::string& name) {
        // The one on screen, when several share the name (the claim control of both result panels).
        Platform::GameObject* object = scene().Find(name) ? scene().Find(name) : Find(name);
        ASSERT_TRUE(object) << name;
        // A second finger, so a soldier held by the first stays held.
        const glm::vec2 at = object->GetComponent<Platform::UiWidget>()->ScreenRect().center();
        engine->QueuePointer({Platform::PointerInput::Kind::Down, 2, at});
        engine->QueuePointer({Platform::PointerInput::Kind::Up, 2, at});
        Step();
    }
    int CountLines(const std::string& needle) const {
        int n = 0;
        for (const auto& l : trace)
            if (l.find(needle) != std::string::npos) ++n;
        return n;
    }
    double TimeOf(const std::string& needle) const {
        for (const auto& l : trace)
            if (l.find(needle) != std::string::npos) return std::stod(l);
        return -1.0;
    }
    std::string Text(const std::string& name) { return Find(name)->GetComponent<Platform::UiText>()->text; }
    // The sounds started from trace line `from` on, by name: "hit fall".
    std::string SoundsFrom(size_t from) const {
        std::string names;
        for (size_t i = from; i < trace.size(); ++i)
            if (const size_t at = trace[i].find(" sound "); at != std::string::npos)
                names += (names.empty() ? "" : " ") + trace[i].substr(at + 7);
        return names;
    }
};

} // namespace GameTest
