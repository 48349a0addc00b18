// Stopping one component's sequences and killing one object's tweens among many owners, as a
// battle does when a soldier dies: the cost must stay flat however many others there are.
#include "platform/engine/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/save/SaveStore.h"
#include "platform/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace Platform;

Sequence WaitForever() {
    for (;;)
        co_await Wait(1.0f);
}

class Idle final : public Component {};

void StopOneOwnersWorkAmongMany(benchmark::State& state) {
    const auto owners = static_cast<size_t>(state.range(0));
    MemorySaveStore store;
    Engine engine(store, 1);
    std::vector<Idle*> idle;
    engine.RegisterScene(0, [&](Scene& s) {
        for (size_t i = 0; i < owners; ++i)
            idle.push_back(&s.CreateObject("Owner").AddComponent<Idle>());
    });
    engine.LoadSceneNow(0);
    TweenManager& tweens = engine.scene()->tweens();
    for (Idle* o : idle) {
        o->StartSequence(WaitForever());
        tweens.Move(o->gameObject(), glm::vec3(1.0f), 100.0f);
    }
    size_t next = 0;
    for (auto _ : state) {
        Idle& o = *idle[next++ % owners];
        o.StopAllSequences();
        tweens.Kill(o.gameObject());
        o.StartSequence(WaitForever());
        tweens.Move(o.gameObject(), glm::vec3(1.0f), 100.0f);
        if (next % 512 == 0) { // a frame drops what was stopped
            state.PauseTiming();
            engine.Frame(1.0f / 60.0f);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(StopOneOwnersWorkAmongMany)->RangeMultiplier(8)->Range(64, 32768);

} // namespace
