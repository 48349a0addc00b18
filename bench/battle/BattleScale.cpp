// The battle scene at scale, on the game's own soldier templates: N allied and N enemy soldiers
// of mixed levels in two fronts 30 m apart, 20 simulated seconds of 1/60 s frames from the start
// of the battle. Prints simulated seconds per wall second, the cost of one soldier against 50 a
// side, the soldiers still standing, and the split of a frame between physics, the soldiers' AI
// (components' updates and physics-step updates), navigation, animation (late updates) and the rest.
//   battle_scale [--sides 10,50,200,500] [--seconds 20] [--health 4]
// For the bench only: the arena is enlarged to 80 x 72 m (the game's is 32 x 30 m, which holds
// no 500 a side), the army level brings no soldiers of its own, the soldiers' hit points are
// multiplied by --health (so that 20 s measure fighting, not an empty field) and the idle hero
// cannot fall (a fallen hero ends the battle).
#include "HeapCount.h"
#include "battle/BattleController.h"
#include "battle/EnemyArmy.h"
#include "battle/HeathUnit.h"
#include "battle/Unit.h"
#include "battle/UnitBot.h"
#include "content/Content.h"
#include "content/scenes/BattleScene.h"
#include "content/templates/ArmySoldiers.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Scene.h"
#include "shared/SceneIndex.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

namespace P = Platform;
namespace Cor = Quillnest::Cor;
using Clock = std::chrono::steady_clock;

constexpr float kHalfWidth = 40.0f;
constexpr float kHalfDepth = 36.0f;
constexpr float kFrontZ = 15.0f; // each side's first row, 30 m apart
constexpr int kPerRow = 40;
constexpr float kSpacing = 1.2f;

// The game's arena, enlarged: floor, navmesh ground and palisade moved out.
void EnlargeArena(P::Scene& scene, const Content::BattleLayout& layout) {
    P::GameObject& ground = *layout.arena;
    auto* floor = ground.GetComponent<P::BoxCollider>();
    auto* surface = ground.GetComponent<P::NavMeshSurface>();
    floor->size = {2.0f * kHalfWidth + 2.0f, 0.5f, 2.0f * kHalfDepth + 2.0f};
    surface->groundBoxes = {{floor->center, floor->size}};
    surface->obstacleBoxes.clear();
    const struct {
        const char* name;
        glm::vec3 at, size;
    } walls[] = {{"WallLeft", {-kHalfWidth - 0.5f, 0.6f, 0.0f}, {1.0f, 1.2f, 2.0f * kHalfDepth + 2.0f}},
                 {"WallRight", {kHalfWidth + 0.5f, 0.6f, 0.0f}, {1.0f, 1.2f, 2.0f * kHalfDepth + 2.0f}},
                 {"WallNear", {0.0f, 0.6f, -kHalfDepth - 0.5f}, {2.0f * kHalfWidth, 1.2f, 1.0f}},
                 {"WallFar", {0.0f, 0.6f, kHalfDepth + 0.5f}, {2.0f * kHalfWidth, 1.2f, 1.0f}}};
    for (const auto& w : walls) {
        if (P::GameObject* wall = scene.FindIncludingInactive(w.name)) {
            wall->transform.SetLocalPosition(w.at);
            wall->transform.SetLocalScale(w.size);
        }
        surface->obstacleBoxes.push_back({w.at, w.size});
    }
}

void SpawnFront(P::Scene& scene, const Content::Assets& assets, Content::Side side, int count) {
    const bool allied = side == Content::Side::Allies;
    const float facing = allied ? 1.0f : -1.0f;
    const glm::quat rotation = P::EulerToQuat({0.0f, allied ? 0.0f : 180.0f, 0.0f});
    for (int i = 0; i < count; ++i) {
        const int row = i / kPerRow;
        const int inRow = i % kPerRow;
        const int rowSize = std::min(kPerRow, count - row * kPerRow);
        const float x = (static_cast<float>(inRow) - 0.5f * static_cast<float>(rowSize - 1)) * kSpacing;
        const float z = -facing * (kFrontZ + static_cast<float>(row) * kSpacing);
        const int level = 1 + (i * 7 + row) % 9;
        scene.Instantiate(Content::SoldierTemplate(assets, side, level), {x, 0.0f, z}, rotation);
    }
}

struct Result {
    int side = 0;
    double wall = 0.0;
    double simulated = 0.0;
    int alliesStart = 0, enemiesStart = 0, alliesEnd = 0, enemiesEnd = 0;
    double allocationsPerFrame = 0.0;
    std::uint32_t endState = 0;
    P::FrameProfile profile;
};

// A hash of where every fighter stands and what health it has after the run: a change that
// is meant to leave the battle as it was must leave this as it was.
std::uint32_t EndState(P::Scene& scene) {
    std::vector<Cor::Units::HeathUnit*> healths;
    scene.FindObjectsOfType(healths);
    std::uint32_t hash = 2166136261u;
    auto mix = [&hash](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ bytes[i]) * 16777619u;
    };
    for (Cor::Units::HeathUnit* h : healths) {
        const glm::vec3 at = h->transform().position();
        const float health = h->healthAmmount;
        mix(&at, sizeof at);
        mix(&health, sizeof health);
    }
    return hash;
}

void CountStanding(P::Scene& scene, int& allies, int& enemies) {
    std::vector<Cor::Units::UnitBot*> bots;
    scene.FindObjectsOfType(bots);
    allies = enemies = 0;
    for (Cor::Units::UnitBot* bot : bots) {
        const Cor::Units::Unit* unit = bot->GetComponent<Cor::Units::Unit>();
        if (!unit || unit->IsDie()) continue;
        (unit->Type() == Cor::Units::UnitBattleType::Allies ? allies : enemies) += 1;
    }
}

Result Run(const Content::Assets& assets, int perSide, double seconds) {
    P::MemorySaveStore store;
    store.SaveInt("numberArmyLevel", 0);
    P::Engine engine(store, 7);
    engine.warningSink = [](const std::string&) {};
    Content::RegisterScenes(engine, assets);
    engine.RegisterScene(Cor::SceneIndex::Battle, [&assets, perSide](P::Scene& scene) {
        const Content::BattleLayout layout = Content::LayOutBattleScene(scene, assets);
        EnlargeArena(scene, layout);
        Content::WireBattleScene(scene, layout, assets);
        if (auto* army = layout.enemyArmy->GetComponent<Cor::EnemyArmy>())
            for (auto& level : army->armyLevels)
                level.armyUnits.clear();
        SpawnFront(scene, assets, Content::Side::Allies, perSide);
        SpawnFront(scene, assets, Content::Side::Enemy, perSide);
    });
    bool started = false;
    engine.traceSink = [&started](const std::string& line) {
        if (line == "event OnBattleStart") started = true;
    };
    engine.LoadSceneNow(Cor::SceneIndex::Battle);
    P::Scene& scene = *engine.scene();
    std::vector<Cor::Units::HeathUnit*> healths;
    scene.FindObjectsOfType(healths);
    for (Cor::Units::HeathUnit* h : healths)
        if (!h->GetComponent<Cor::Units::UnitBot>()) h->SetHealth(1e9f);
    constexpr float kFrame = 1.0f / 60.0f;
    while (!started && engine.time().time < 10.0)
        engine.Frame(kFrame);

    Result r;
    r.side = perSide;
    CountStanding(scene, r.alliesStart, r.enemiesStart);
    const int frames = static_cast<int>(std::lround(seconds * 60.0));
    engine.profile = &r.profile;
    r.profile.systems.reserve(scene.SystemCount()); // the profile's own room is not the battle's
    const long long allocations = Bench::HeapAllocations();
    const auto t0 = Clock::now();
    for (int f = 0; f < frames; ++f)
        engine.Frame(kFrame);
    r.wall = std::chrono::duration<double>(Clock::now() - t0).count();
    r.allocationsPerFrame = static_cast<double>(Bench::HeapAllocations() - allocations) / frames;
    engine.profile = nullptr;
    r.simulated = frames * static_cast<double>(kFrame);
    CountStanding(*engine.scene(), r.alliesEnd, r.enemiesEnd);
    r.endState = EndState(*engine.scene());
    return r;
}

std::vector<int> ParseList(const char* text) {
    std::vector<int> out;
    for (const char* p = text; *p;) {
        out.push_back(std::atoi(p));
        while (*p && *p != ',')
            ++p;
        if (*p == ',') ++p;
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> sides = {10, 50, 200, 500};
    double seconds = 20.0;
    float health = 4.0f;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--sides") && i + 1 < argc)
            sides = ParseList(argv[++i]);
        else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--health") && i + 1 < argc)
            health = static_cast<float>(std::atof(argv[++i]));
        else {
            std::printf("usage: battle_scale [--sides 10,50,200,500] [--seconds 20] [--health 4]\n");
            return std::strcmp(argv[i], "--help") ? 1 : 0;
        }
    }
    Content::Assets assets = Content::LoadAssets(Content::DefaultAssetsFolder());
    for (auto& stats : assets.battle.soldiers)
        stats.health *= health;

    std::printf("battle scene, real soldier templates, %.0f s from battle start, hit points x%.1f\n", seconds,
                health);
    std::printf("%6s %11s %11s %9s %9s %9s | %6s %6s %6s %6s %6s | %8s %9s\n", "side", "standing0",
                "standing1", "sim/wall", "us/frame", "x/soldier", "phys%", "ai%", "nav%", "anim%", "rest%",
                "allocs/f", "end state");
    std::vector<Result> results;
    for (int side : sides)
        results.push_back(Run(assets, side, seconds));
    double base = 0.0;
    for (const Result& r : results)
        if (r.side == 50) base = r.wall / (2.0 * r.side);
    for (const Result& r : results) {
        const P::FrameProfile& p = r.profile;
        const double physics = p.SystemSeconds("physics");
        const double nav = p.SystemSeconds("navigation");
        const double ai = p.fixedComponents + p.updateComponents;
        const double anim = p.lateComponents;
        const double rest = p.total - physics - nav - ai - anim;
        const double pct = 100.0 / p.total;
        const double perSoldier = r.wall / (2.0 * r.side);
        char ratio[16] = "-";
        if (base > 0.0) std::snprintf(ratio, sizeof ratio, "%.2f", perSoldier / base);
        char standing0[24], standing1[24];
        std::snprintf(standing0, sizeof standing0, "%d/%d", r.alliesStart, r.enemiesStart);
        std::snprintf(standing1, sizeof standing1, "%d/%d", r.alliesEnd, r.enemiesEnd);
        std::printf("%6d %11s %11s %8.1fx %9.0f %9s | %6.1f %6.1f %6.1f %6.1f %6.1f | %8.2f  %08x\n", r.side,
                    standing0, standing1, r.simulated / r.wall, 1e6 * r.wall / static_cast<double>(p.frames),
                    ratio, physics * pct, ai * pct, nav * pct, anim * pct, rest * pct, r.allocationsPerFrame,
                    r.endState);
    }
    std::printf("standing: allies/enemies at battle start and after; x/soldier: wall time per soldier "
                "against 50 a side;\n"
                "end state: a hash of every fighter's position and health after the run\n");
    return 0;
}
