// The main scene under load: a whole grid save right after a merge, and the cost of a frame
// with a full grid. The grid save writes every roster slot once per cell (15 x 15 saves); only
// the two slots the merge changed reach the disk, each as its own committed transaction.
//
// Counters: median_us per grid save and frame_pct = its share of a 60 fps frame (16.7 ms).

#include "content/Content.h"
#include "grid/GridController.h"
#include "grid/GridPlatform.h"
#include "platform/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace Cor = Quillnest::Cor;
constexpr double kFrameUs = 1e6 / 60.0;

struct MainScene {
    fs::path dir;
    std::unique_ptr<Platform::SqliteSaveStore> store;
    std::unique_ptr<Platform::Engine> engine;
    Content::Assets assets = Content::LoadAssets(Content::DefaultAssetsFolder());

    explicit MainScene(Platform::SaveSync sync) {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("ranks-grid-bench-" + std::to_string(rd()));
        std::vector<std::string> warnings;
        store = Platform::SqliteSaveStore::Open((dir / "save.db").string(), warnings, sync);
        // A full grid: every cell holds a soldier.
        for (int c = 0; c < 15; ++c)
            store->SaveUnitType("i.unitType" + std::to_string(c), 1 + c % 8);
        engine = std::make_unique<Platform::Engine>(*store, 1);
        Content::RegisterScenes(*engine, assets);
        engine->LoadSceneNow(2);
        for (int i = 0; i < 5; ++i)
            engine->Frame(1.0f / 60);
    }
    ~MainScene() {
        engine.reset();
        store.reset();
        fs::remove_all(dir);
    }
};

void Report(benchmark::State& state, std::vector<double>& samples, double budgetUs, const char* share) {
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    const double median = samples[samples.size() / 2];
    state.counters["median_us"] = median;
    state.counters["p99_us"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    state.counters["max_us"] = samples.back();
    state.counters[share] = 100.0 * median / budgetUs;
}

void GridSaveAfterMerge(benchmark::State& state, Platform::SaveSync sync) {
    MainScene main(sync);
    auto* grid = main.engine->scene()->FindObjectOfType<Cor::Grid::GridController>();
    auto* a = grid->gridPlatforms[3].Get();
    auto* b = grid->gridPlatforms[4].Get();
    std::vector<double> samples;
    bool merged = false;
    for (auto _ : state) {
        // A merge empties one cell and raises its partner; the next one undoes it, so every
        // save has the same two changed slots.
        merged = !merged;
        a->_unitType = merged ? Cor::Helpers::UnitType::NullUnit : Cor::Helpers::UnitType::UnitLvl_4;
        b->_unitType = merged ? Cor::Helpers::UnitType::UnitLvl_6 : Cor::Helpers::UnitType::UnitLvl_5;
        const auto t0 = std::chrono::steady_clock::now();
        grid->SaveUnitFormation();
        const auto t1 = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    Report(state, samples, kFrameUs, "frame_pct");
}

void MainSceneFrame(benchmark::State& state) {
    MainScene main(Platform::SaveSync::Full);
    std::vector<double> samples;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        main.engine->Frame(1.0f / 60);
        const auto t1 = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    Report(state, samples, kFrameUs, "frame_pct");
}

} // namespace

BENCHMARK_CAPTURE(GridSaveAfterMerge, Full, Platform::SaveSync::Full)
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(GridSaveAfterMerge, Normal, Platform::SaveSync::Normal)
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(MainSceneFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);
