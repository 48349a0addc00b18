// Many fingers at one instant through the script player and the engine's pointer input, on the
// real main scene: N drags that start together and last a second, or N taps of the buy button
// in one frame. The time per run should grow in step with N, not with its square.

#include "app/InputScript.h"
#include "app/ScriptPlayer.h"
#include "content/Content.h"
#include "platform/engine/FrameDriver.h"
#include "shared/UnitType.h"

#include <benchmark/benchmark.h>

#include <sstream>

namespace {

void PlayScript(benchmark::State& state, const std::string& script) {
    Quillnest::Cor::Helpers::RegisterSaveEnums();
    const Content::Assets assets = Content::LoadAssets(Content::DefaultAssetsFolder());
    std::istringstream in(script);
    const App::ScriptResult parsed = App::ParseScript(in, "bench");
    for (auto _ : state) {
        Platform::MemorySaveStore store;
        store.SaveInt("ammountMoney", 1 << 30);
        Platform::Engine engine(store, 1);
        Content::RegisterScenes(engine, assets);
        engine.LoadSceneNow(2);
        App::ScriptPlayer player(engine, parsed.events);
        Platform::RunLimits limits;
        limits.fixedStep = 1.0 / 60.0;
        limits.seconds = 1.5;
        Platform::FrameDriver driver(engine, limits, &player);
        while (driver.Step(1.0f / 60.0f)) {
        }
        driver.Finish();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ConcurrentDrags(benchmark::State& state) {
    std::string script;
    for (int i = 0; i < state.range(0); ++i)
        script += "0 drag screen:" + std::to_string(i % 1280) + "," + std::to_string(i % 720) +
                  " screen:" + std::to_string(i * 7 % 1280) + "," + std::to_string(i * 3 % 720) + " 1\n";
    PlayScript(state, script);
}
BENCHMARK(ConcurrentDrags)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

void ClicksAtOneInstant(benchmark::State& state) {
    std::string script;
    for (int i = 0; i < state.range(0); ++i)
        script += "0.5 click BuyButton\n";
    PlayScript(state, script);
}
BENCHMARK(ClicksAtOneInstant)->Arg(8000)->Arg(64000)->Unit(benchmark::kMillisecond);

} // namespace
