// The cost of the settings save: "isOffVibration" (bool) and "sensetivety" (float) are saved together
// on every physics step (0.02 s) while the sensitivity slider is held, each as its own committed
// transaction. Measured with synchronous=FULL and =NORMAL (WAL), with values that change every
// iteration (every save reaches the disk), and for the skip-if-equal path (same values).
//
// Counters: median_us / p99_us / max_us per two-key save, and step_pct = median as a share of the
// 0.02 s physics step. The file lives under the temp folder; set RANKS_BENCH_DIR to measure another
// disk (fsync cost depends on it).
//
// This file provides main() for ranks_bench.

#include "platform/save/SaveStore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Platform::SaveSync;

constexpr double kPhysicsStepUs = 20000.0; // 0.02 s

fs::path BenchDir() {
    const char* env = std::getenv("RANKS_BENCH_DIR");
    std::random_device rd;
    return fs::path(env && *env ? env : fs::temp_directory_path().string()) /
           ("ranks-savestore-bench-" + std::to_string(rd()));
}

void SettingsSave(benchmark::State& state, SaveSync sync, bool changing) {
    const fs::path dir = BenchDir();
    std::string warning;
    auto store = Platform::SqliteSaveStore::Open((dir / "save.db").string(), warning, sync);
    if (!store) {
        state.SkipWithError(warning.c_str());
        return;
    }
    std::vector<double> samples;
    samples.reserve(1 << 16);
    std::uint32_t i = 0;
    bool vibrationOff = false;
    float sensitivity = 0.5f;
    for (auto _ : state) {
        if (changing) { // a new value every iteration, as a dragged slider gives
            vibrationOff = !vibrationOff;
            sensitivity = 0.1f + static_cast<float>(i++ % 10000) * 0.0001f;
        }
        const auto t0 = std::chrono::steady_clock::now();
        store->SaveBool("isOffVibration", vibrationOff);
        store->SaveFloat("sensetivety", sensitivity);
        const auto t1 = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    store.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    const double median = samples[samples.size() / 2];
    state.counters["median_us"] = median;
    state.counters["p99_us"] = samples[samples.size() * 99 / 100];
    state.counters["max_us"] = samples.back();
    state.counters["step_pct"] = 100.0 * median / kPhysicsStepUs;
}

void BM_SettingsSave_Full_Changing(benchmark::State& s) {
    SettingsSave(s, SaveSync::Full, true);
}
void BM_SettingsSave_Normal_Changing(benchmark::State& s) {
    SettingsSave(s, SaveSync::Normal, true);
}
void BM_SettingsSave_Full_Same(benchmark::State& s) {
    SettingsSave(s, SaveSync::Full, false);
}
void BM_SettingsSave_Normal_Same(benchmark::State& s) {
    SettingsSave(s, SaveSync::Normal, false);
}

// 3000 two-key saves = 6000 WAL frames: crosses several automatic checkpoints (every 1000 pages).
BENCHMARK(BM_SettingsSave_Full_Changing)->Unit(benchmark::kMicrosecond)->Iterations(3000)->Repetitions(3);
BENCHMARK(BM_SettingsSave_Normal_Changing)->Unit(benchmark::kMicrosecond)->Iterations(3000)->Repetitions(3);
BENCHMARK(BM_SettingsSave_Full_Same)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettingsSave_Normal_Same)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
