// The cost of posing a battle's worth of rigged figures: each carries an animator with
// idle, run, swing and guard states and the clip library's poses, and every figure is told
// to run, stop, block or swing on its own rhythm. Measured per frame of the whole engine
// (the animators are nearly all of it: the figures have no colliders).
//
// Counters: median_us per frame with N figures, and frame_pct = its share of a 60 fps frame.

#include "platform/engine/Engine.h"
#include "platform/save/SaveStore.h"
#include "platform/scene/Scene.h"
#include "platform/view/Animator.h"
#include "platform/view/HumanoidClips.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace Platform;
constexpr double kFrameUs = 1e6 / 60.0;

std::shared_ptr<const AnimatorController> FigureController() {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Idle", Clips::Idle());
    c->AddState("Run", Clips::Run());
    c->AddState("Swing", Clips::Swing({.strikeEvent = "Strike"}));
    c->AddState("Guard", Clips::Guard());
    c->AddTransition("Idle", "Run").WhenTrue("Run").Blend(0.2f);
    c->AddTransition("Run", "Idle").WhenFalse("Run").Blend(0.2f);
    c->AddTransition("", "Swing").OnTrigger("Attack").Blend(0.05f);
    c->AddTransition("Swing", "Idle").ExitTime(1.0f).Blend(0.1f);
    c->AddTransition("Idle", "Guard").WhenTrue("Block").Blend(0.1f);
    c->AddTransition("Guard", "Idle").WhenFalse("Block").Blend(0.1f);
    return c;
}

void BuildFigure(Scene& s, int index, const std::shared_ptr<const AnimatorController>& controller) {
    GameObject& root = s.CreateObject("Figure");
    root.transform.SetLocalPosition({static_cast<float>(index % 20), 0.0f, static_cast<float>(index / 20)});
    GameObject& rig = s.CreateObject("Rig", &root);
    GameObject& body = s.CreateObject("Body", &rig);
    body.transform.SetLocalPosition({0, 1, 0});
    s.CreateObject("Head", &body).transform.SetLocalPosition({0, 0.7f, 0});
    s.CreateObject("ArmL", &body).transform.SetLocalPosition({-0.35f, 0.45f, 0});
    GameObject& arm = s.CreateObject("ArmR", &body);
    arm.transform.SetLocalPosition({0.35f, 0.45f, 0});
    s.CreateObject("Blade", &arm).transform.SetLocalPosition({0, -0.75f, 0});
    s.CreateObject("LegL", &rig).transform.SetLocalPosition({-0.15f, 1, 0});
    s.CreateObject("LegR", &rig).transform.SetLocalPosition({0.15f, 1, 0});
    root.AddComponent<Animator>().SetController(controller);
}

void AnimatedFigures(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    MemorySaveStore store;
    Engine engine(store, 1);
    const auto controller = FigureController();
    engine.RegisterScene(0, [&](Scene& s) {
        for (int i = 0; i < count; ++i)
            BuildFigure(s, i, controller);
    });
    engine.LoadSceneNow(0);
    std::vector<Animator*> animators;
    engine.scene()->FindObjectsOfType(animators);

    std::vector<double> samples;
    long long frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < animators.size(); ++i) {
            const long long beat = (frame + static_cast<long long>(i) * 7) % 240;
            animators[i]->SetBool("Run", beat < 90);
            animators[i]->SetBool("Block", beat >= 150 && beat < 170);
            if (beat == 100 || beat == 200) animators[i]->SetTrigger("Attack");
        }
        const auto t0 = std::chrono::steady_clock::now();
        engine.Frame(1.0f / 60);
        const auto t1 = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::sort(samples.begin(), samples.end());
    const double median = samples[samples.size() / 2];
    state.counters["median_us"] = median;
    state.counters["frame_pct"] = 100.0 * median / kFrameUs;
}

} // namespace

BENCHMARK(AnimatedFigures)->Arg(50)->Arg(200)->Iterations(1200)->Unit(benchmark::kMicrosecond);
