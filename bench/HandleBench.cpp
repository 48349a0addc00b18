// Handles to components in a scene of 1000 objects: the cost of copying a list of them (as a
// retarget or a damage chain keeps and passes them) and of reading them (Get, as every
// component that holds another does each frame). Destroyed targets are mixed in, one in ten.

#include "platform/engine/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

class Marker final : public Platform::Component {};

struct Crowd {
    Platform::MemorySaveStore store;
    std::unique_ptr<Platform::Engine> engine = std::make_unique<Platform::Engine>(store, 1);
    std::vector<Platform::Handle<Marker>> handles;

    explicit Crowd(int count) {
        engine->RegisterScene(0, [count](Platform::Scene& scene) {
            for (int i = 0; i < count; ++i)
                scene.CreateObject("Object").AddComponent<Marker>();
        });
        engine->LoadSceneNow(0);
        Platform::Scene& scene = *engine->scene();
        std::vector<Marker*> markers;
        scene.FindObjectsOfType(markers);
        for (Marker* m : markers)
            handles.emplace_back(m);
        for (size_t i = 0; i < markers.size(); i += 10)
            scene.Destroy(markers[i]->gameObject());
        engine->Frame(1.0f / 60);
    }
};

void HandleCopy(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    std::vector<Platform::Handle<Marker>> copy(crowd.handles.size());
    for (auto _ : state) {
        for (size_t i = 0; i < copy.size(); ++i)
            copy[i] = crowd.handles[i];
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(copy.size()));
}
BENCHMARK(HandleCopy)->Arg(1000)->Unit(benchmark::kMicrosecond);

void HandleGet(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        size_t alive = 0;
        for (const auto& h : crowd.handles)
            alive += h.Get() != nullptr;
        benchmark::DoNotOptimize(alive);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(crowd.handles.size()));
}
BENCHMARK(HandleGet)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
