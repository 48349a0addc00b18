// Navigation under load, on a 60 x 60 m battle ground with ten obstacles (six rocks, four trees).
//
// NavMeshBuild/<cell size in cm>: building the mesh at scene load.
// CrowdStep/<agents>/<renew>/<avoid>: one frame of the crowd, two armies crossing the ground; with
//   renew=1 every agent renews its destination each frame toward a moving opponent, as soldiers
//   do; with avoid=0 agents do not steer round each other ahead of time, only push apart.
// AgentsFrame/<agents>: one whole engine frame with that many NavMeshAgent objects following
//   opponents, transforms and headings written.
//
// Counters: frame_pct = share of a 60 fps frame (16.7 ms), allocs_per_frame = heap
// allocations (Detour's and operator new) per frame once running.

#include "HeapCount.h"
#include "platform/engine/Engine.h"
#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/save/SaveStore.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <DetourAlloc.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

long long& g_allocs = Bench::HeapAllocations();

void* CountedDetourAlloc(size_t size, dtAllocHint) {
    ++g_allocs;
    return std::malloc(size);
}

struct CountDetourAllocations {
    CountDetourAllocations() { dtAllocSetCustom(CountedDetourAlloc, std::free); }
} g_countDetour;

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr float kDt = 1.0f / 60.0f;

Platform::NavMeshSource Battleground() {
    Platform::NavMeshSource source;
    source.ground.push_back({glm::vec3(0, -0.5f, 0), glm::vec3(60, 1, 60)});
    const float rocks[6][3] = {{-4, 8, 20}, {5, -14, 45}, {0, 0, 0}, {-6, -4, 70}, {6, 20, 10}, {2, -24, 30}};
    for (const auto& r : rocks)
        source.obstacles.push_back({glm::vec3(r[0], 1, r[1]), glm::vec3(3, 2, 2),
                                    glm::angleAxis(glm::radians(r[2]), glm::vec3(0, 1, 0))});
    const float trees[4][2] = {{-2, 14}, {3, 6}, {-5, -20}, {7, -6}};
    for (const auto& t : trees)
        source.cylinders.push_back({glm::vec3(t[0], 0, t[1]), 0.6f, 4.0f});
    return source;
}

// Army side -1 stands in rows on the left, side +1 on the right, 1.2 m apart.
glm::vec3 Place(int i, int count, int side) {
    const int index = i % (count / 2 + 1);
    const int perRow = 40;
    return glm::vec3(side * (12.0f + 1.2f * static_cast<float>(index / perRow)), 0.0f,
                     -24.0f + 1.2f * static_cast<float>(index % perRow));
}

void Report(benchmark::State& state, std::chrono::steady_clock::time_point start, long long frames,
            long long allocs) {
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.counters["frame_pct"] = 100.0 * ms / static_cast<double>(frames) / kFrameMs;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}

void NavMeshBuild(benchmark::State& state) {
    const Platform::NavMeshSource source = Battleground();
    Platform::NavBuildSettings settings;
    settings.cellSize = static_cast<float>(state.range(0)) / 100.0f;
    Platform::NavMesh mesh;
    for (auto _ : state) {
        if (!mesh.Build(source, settings)) state.SkipWithError("no mesh");
        benchmark::ClobberMemory();
    }
    state.counters["polygons"] = mesh.PolygonCount();
}
BENCHMARK(NavMeshBuild)->Arg(10)->Arg(20)->Arg(30)->Unit(benchmark::kMillisecond);

void CrowdStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool renew = state.range(1) != 0;
    const bool avoid = state.range(2) != 0;
    Platform::NavMesh mesh;
    if (!mesh.Build(Battleground(), {})) {
        state.SkipWithError("the battleground builds no navigation mesh");
        return;
    }
    Platform::NavCrowd crowd(mesh, count);
    std::vector<Platform::NavAgentId> ids;
    Platform::NavAgentParams params;
    params.radius = 0.4f;
    params.stoppingDistance = 0.8f;
    params.avoidance = avoid;
    for (int i = 0; i < count; ++i)
        ids.push_back(crowd.Add(Place(i, count, i % 2 ? 1 : -1), params));
    // Each agent heads for an opponent across the ground.
    auto opponent = [&](int i) { return ids[(i + 1) % count]; };
    for (int i = 0; i < count; ++i)
        (void)crowd.SetDestination(ids[i], Place(i + 1, count, i % 2 ? -1 : 1));
    for (int f = 0; f < 60; ++f) // under way
        crowd.Step(kDt);

    const long long allocsBefore = g_allocs;
    long long frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (renew)
            for (int i = 0; i < count; ++i)
                (void)crowd.SetDestination(ids[i], crowd.Position(opponent(i)));
        crowd.Step(kDt);
        ++frames;
    }
    Report(state, start, frames, g_allocs - allocsBefore);
}
BENCHMARK(CrowdStep)
    ->ArgsProduct({{100, 500, 1000}, {0, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600); // ten seconds of battle: they meet and mill

void AgentsFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Platform::MemorySaveStore store;
    Platform::Engine engine(store, 1);
    std::vector<Platform::NavMeshAgent*> agents;
    engine.RegisterScene(0, [&](Platform::Scene& s) {
        Platform::GameObject& arena = s.CreateObject("Arena");
        auto& surface = arena.AddComponent<Platform::NavMeshSurface>();
        const Platform::NavMeshSource source = Battleground();
        surface.groundBoxes = source.ground;
        surface.obstacleBoxes = source.obstacles;
        surface.obstacleCylinders = source.cylinders;
        surface.maxAgents = count;
        for (int i = 0; i < count; ++i) {
            Platform::GameObject& o = s.CreateObject("Soldier");
            o.transform.localPosition = Place(i, count, i % 2 ? 1 : -1);
            auto& agent = o.AddComponent<Platform::NavMeshAgent>();
            agent.radius = 0.4f;
            agent.stoppingDistance = 0.8f;
            agents.push_back(&agent);
        }
    });
    engine.LoadSceneNow(0);
    auto frame = [&] {
        for (int i = 0; i < count; ++i)
            (void)agents[i]->SetDestination(agents[(i + 1) % count]->transform().position());
        engine.Frame(kDt);
    };
    for (int f = 0; f < 60; ++f)
        frame();
    const long long allocsBefore = g_allocs;
    long long frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        frame();
        ++frames;
    }
    Report(state, start, frames, g_allocs - allocsBefore);
}
BENCHMARK(AgentsFrame)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(600);

} // namespace
