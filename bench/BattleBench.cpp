// The battle scene at its busiest: a full roster of fifteen soldiers against the largest army
// of the shipped levels, frame by frame from the moment the battle begins (20 s of fighting:
// walking on the navmesh, swings, hits, falls).
//
// Counters: median_us per frame and frame_pct = its share of a 60 fps frame (16.7 ms).

#include "content/Content.h"
#include "platform/scene/Scene.h"
#include "shared/SceneIndex.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr double kFrameUs = 1e6 / 60.0;

void BattleFrame(benchmark::State& state) {
    Platform::MemorySaveStore store;
    const Content::Assets assets = Content::LoadAssets(Content::DefaultAssetsFolder());
    for (int c = 0; c < 15; ++c)
        store.SaveUnitType("i.unitType" + std::to_string(c), 2 + c % 6);
    store.SaveInt("numberArmyLevel", static_cast<int>(assets.army.levels.size()) - 1);
    Platform::Engine engine(store, 1);
    engine.warningSink = [](const std::string&) {};
    Content::RegisterScenes(engine, assets);
    engine.LoadSceneNow(Quillnest::Cor::SceneIndex::Battle);
    while (engine.time().time < 3.25)
        engine.Frame(1.0f / 60);

    std::vector<double> samples;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        engine.Frame(1.0f / 60);
        const auto t1 = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::sort(samples.begin(), samples.end());
    state.counters["median_us"] = samples[samples.size() / 2];
    state.counters["p99_us"] = samples[samples.size() * 99 / 100];
    state.counters["max_us"] = samples.back();
    state.counters["frame_pct"] = 100.0 * samples[samples.size() / 2] / kFrameUs;
}

} // namespace

BENCHMARK(BattleFrame)->Iterations(1200)->Unit(benchmark::kMicrosecond);
