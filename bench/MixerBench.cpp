// The cost of the sound card's feed: the mixer rendering one second of audio with its whole
// pool of 32 voices busy (each ended voice is started again at once, at a varied pitch) and
// the battle's music loop under them, in the blocks the card pulls (1024 samples at 44.1 kHz).
// The game's own sounds, rendered from assets/sounds.json.
//
// Counters: median_us = the thread's CPU time per second of audio (a busy machine's waits left
// out), core_pct = its share of one core (the audio thread's load), and allocs = heap
// allocations while mixing (there must be none).

#include "HeapCount.h"
#include "content/Assets.h"
#include "platform/audio/Mixer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

constexpr int kBlock = 1024;

double ThreadCpuMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

void MixerFullPool(benchmark::State& state) {
    const Platform::SoundBank bank(Content::LoadAssets(Content::DefaultAssetsFolder()).sounds.set);
    std::vector<const Platform::SoundClip*> effects;
    for (const Platform::SoundClip& clip : bank.clips())
        if (!clip.loop) effects.push_back(&clip);
    Platform::Mixer mixer(bank);
    mixer.PlayMusic("battle");
    std::vector<float> block(kBlock);
    const int blocksPerSecond = (bank.sampleRate() + kBlock - 1) / kBlock;
    std::vector<double> samples;
    long long allocations = 0;
    size_t next = 0;
    for (auto _ : state) {
        const long long heapBefore = Bench::HeapAllocations();
        const double t0 = ThreadCpuMicroseconds();
        for (int b = 0; b < blocksPerSecond; ++b) {
            // Topped up from the game thread's side between blocks, as the game would start them.
            for (int missing = Platform::Mixer::kVoices - mixer.playingVoices(); missing > 0;
                 --missing, ++next)
                mixer.Play(effects[next % effects.size()]->name,
                           {0.8f, 0.8f + 0.05f * static_cast<float>(next % 9), 0.0f});
            mixer.Render(block.data(), kBlock);
        }
        const double t1 = ThreadCpuMicroseconds();
        allocations += Bench::HeapAllocations() - heapBefore;
        benchmark::DoNotOptimize(block.data());
        samples.push_back(t1 - t0);
    }
    std::sort(samples.begin(), samples.end());
    const double median = samples[samples.size() / 2];
    state.counters["median_us"] = median;
    state.counters["core_pct"] = 100.0 * median / 1e6;
    state.counters["allocs"] = static_cast<double>(allocations);
}

} // namespace

BENCHMARK(MixerFullPool)->Iterations(50)->Unit(benchmark::kMillisecond);
