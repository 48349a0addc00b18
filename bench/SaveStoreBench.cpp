// The cost of the game's saves, per player action, each action as the game makes it:
// - Settings: "isOffVibration" (bool) and "sensetivety" (float), saved together on every physics
//   step (0.02 s) while the sensitivity slider is held; values change every iteration.
// - Purchase: money, crystals and the price index, then the grid save (15 cells, each writing
//   all 15 roster slots: 225 saves, of which one slot changed).
// - Merge: the grid save after a merge (225 saves, two slots changed).
// - GridSave: the grid save with all 15 slots changed (battle start after a reshuffle).
// Each at synchronous=FULL and =NORMAL (WAL). "Grouped" is one SaveGroup per action (one
// commit), as the game does now; "Single" is every changed key committed on its own (before).
// The settings pair is also measured with unchanged values (the skip-if-equal path).
//
// Counters: median_us / p99_us / max_us per action, commits per action, and step_pct = median as
// a share of the 0.02 s physics step. The file lives under the temp folder; set RANKS_BENCH_DIR to
// measure another disk (fsync cost depends on it).
//
// This file provides main() for ranks_bench.

#include "platform/save/SaveStore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Platform::SaveGroup;
using Platform::SaveStore;
using Platform::SaveSync;

constexpr double kPhysicsStepUs = 20000.0; // 0.02 s
constexpr int kSlots = 15;

fs::path BenchDir() {
    const char* env = std::getenv("RANKS_BENCH_DIR");
    std::random_device rd;
    return fs::path(env && *env ? env : fs::temp_directory_path().string()) /
           ("ranks-savestore-bench-" + std::to_string(rd()));
}

std::string Slot(int i) {
    return "i.unitType" + std::to_string(i);
}

// The grid save as the game makes it: each cell writes its slot, then every slot.
void GridSave(SaveStore& store, const int (&levels)[kSlots]) {
    for (int cell = 0; cell < kSlots; ++cell)
        for (int slot = 0; slot < kSlots; ++slot)
            store.SaveUnitType(Slot(slot), slot <= cell ? levels[slot] : store.LoadUnitType(Slot(slot), 0));
}

// Runs `action(store, iteration)` once per benchmark iteration, as one group or not.
void Measure(benchmark::State& state, SaveSync sync, bool grouped,
             const std::function<void(SaveStore&, std::uint32_t)>& action) {
    const fs::path dir = BenchDir();
    std::vector<std::string> warnings;
    auto store = Platform::SqliteSaveStore::Open((dir / "save.db").string(), warnings, sync);
    if (!store) {
        state.SkipWithError(warnings.empty() ? "no store" : warnings.front().c_str());
        return;
    }
    for (int slot = 0; slot < kSlots; ++slot)
        store->SaveUnitType(Slot(slot), 0);
    std::uint64_t commits = 0;
    store->commitProbe = [&commits](Platform::SaveCommitPoint p) {
        commits += p == Platform::SaveCommitPoint::After;
    };
    std::vector<double> samples;
    samples.reserve(1 << 16);
    std::uint32_t i = 0;
    commits = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (grouped) {
            SaveGroup group(*store);
            action(*store, i);
        } else {
            action(*store, i);
        }
        const auto t1 = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        ++i;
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
    state.counters["commits"] = static_cast<double>(commits) / static_cast<double>(samples.size());
}

void Settings(SaveStore& store, std::uint32_t i, bool changing) {
    const bool vibrationOff = changing && i % 2 == 1;
    const float sensitivity = changing ? 0.1f + static_cast<float>(i % 10000) * 0.0001f : 0.5f;
    store.SaveBool("isOffVibration", vibrationOff);
    store.SaveFloat("sensetivety", sensitivity);
}

// A soldier lands on slot i % 15, which holds one every other round.
void Purchase(SaveStore& store, std::uint32_t i) {
    store.SaveInt("ammountMoney", 1000000 - static_cast<int>(i % 100000));
    store.SaveInt("ammountCrystall", 3);
    store.SaveInt("indexPrice", static_cast<int>(i % 100000));
    int levels[kSlots] = {};
    for (int s = 0; s < kSlots; ++s)
        levels[s] = store.LoadUnitType(Slot(s), 0);
    const int slot = static_cast<int>(i % kSlots);
    levels[slot] = levels[slot] == 0 ? 1 : 0;
    GridSave(store, levels);
}

// Two level-1 soldiers on slots 3 and 4 become one level 2 on slot 4, and back.
void Merge(SaveStore& store, std::uint32_t i) {
    int levels[kSlots] = {};
    levels[3] = i % 2 == 0 ? 0 : 1;
    levels[4] = i % 2 == 0 ? 2 : 1;
    GridSave(store, levels);
}

void Reshuffle(SaveStore& store, std::uint32_t i) {
    int levels[kSlots];
    for (int s = 0; s < kSlots; ++s)
        levels[s] = 1 + static_cast<int>((i + static_cast<std::uint32_t>(s)) % 8);
    GridSave(store, levels);
}

#define RANKS_SAVE_BENCH(name, sync, grouped, action)                                                        \
    void BM_##name(benchmark::State& s) {                                                                    \
        Measure(s, sync, grouped, action);                                                                   \
    }                                                                                                        \
    BENCHMARK(BM_##name)->Unit(benchmark::kMicrosecond)->Iterations(1000)->Repetitions(3)

const auto kSettingsChanging = [](SaveStore& s, std::uint32_t i) { Settings(s, i, true); };
const auto kSettingsSame = [](SaveStore& s, std::uint32_t i) { Settings(s, i, false); };

RANKS_SAVE_BENCH(Settings_Full_Grouped, SaveSync::Full, true, kSettingsChanging);
RANKS_SAVE_BENCH(Settings_Normal_Grouped, SaveSync::Normal, true, kSettingsChanging);
RANKS_SAVE_BENCH(Settings_Full_Single, SaveSync::Full, false, kSettingsChanging);
RANKS_SAVE_BENCH(Settings_Normal_Single, SaveSync::Normal, false, kSettingsChanging);
RANKS_SAVE_BENCH(Settings_Full_Same, SaveSync::Full, true, kSettingsSame);
RANKS_SAVE_BENCH(Purchase_Full_Grouped, SaveSync::Full, true, Purchase);
RANKS_SAVE_BENCH(Purchase_Normal_Grouped, SaveSync::Normal, true, Purchase);
RANKS_SAVE_BENCH(Purchase_Full_Single, SaveSync::Full, false, Purchase);
RANKS_SAVE_BENCH(Purchase_Normal_Single, SaveSync::Normal, false, Purchase);
RANKS_SAVE_BENCH(Merge_Full_Grouped, SaveSync::Full, true, Merge);
RANKS_SAVE_BENCH(Merge_Normal_Grouped, SaveSync::Normal, true, Merge);
RANKS_SAVE_BENCH(Merge_Full_Single, SaveSync::Full, false, Merge);
RANKS_SAVE_BENCH(Merge_Normal_Single, SaveSync::Normal, false, Merge);
RANKS_SAVE_BENCH(GridSave_Full_Grouped, SaveSync::Full, true, Reshuffle);
RANKS_SAVE_BENCH(GridSave_Normal_Grouped, SaveSync::Normal, true, Reshuffle);
RANKS_SAVE_BENCH(GridSave_Full_Single, SaveSync::Full, false, Reshuffle);
RANKS_SAVE_BENCH(GridSave_Normal_Single, SaveSync::Normal, false, Reshuffle);

} // namespace

BENCHMARK_MAIN();
